// The main window Form1 and the working state of the run.
#pragma once

#include <QByteArray>
#include <QList>

namespace pelimo::Fmain {

// The working state, one set for the run. All text is Shift_JIS bytes.
extern QList<QByteArray> QuestionList;   // the questions in the order they are drawn
extern QList<QByteArray> FileOrderList;  // the same lines in file order
extern qint32 QuestionCount;             // 0 to 20: questions on a sheet
extern qint32 PrintNumber;               // drawn after "No."
extern qint32 PreviewShown;              // 1 once a preview has been drawn
extern QByteArray QuestionFontName;
extern QByteArray MessageFontName;
extern QByteArray QuestionMessage;

} // namespace pelimo::Fmain
