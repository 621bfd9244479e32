/*
 * Storage for the shared working state: lists and texts start empty, numbers at zero, and Random
 * null.
 */
#include "core/workingstate.h"

#include "core/shuffle.h"

namespace pelimo::Fmain {

QList<QByteArray> QuestionList;
QList<QByteArray> FileOrderList;
qint32 QuestionCount = 0;
qint32 PrintNumber = 0;
qint32 PreviewShown = 0;
QByteArray QuestionFontName;
QByteArray MessageFontName;
QByteArray QuestionMessage;
std::unique_ptr<RandomGenerator> Random;

} // namespace pelimo::Fmain
