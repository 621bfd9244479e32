// The main window's working state, one set for the run. It belongs to the main window's unit,
// but is declared apart so that the font dialog and the sheet read and write it without
// including the window.
#pragma once

#include <QByteArray>
#include <QList>

#include <memory>

namespace pelimo {

class RandomGenerator;

namespace Fmain {

// All text is Shift_JIS bytes.
extern QList<QByteArray> QuestionList;   // the questions in the order they are drawn
extern QList<QByteArray> FileOrderList;  // the same lines in file order: the file's first 20
extern qint32 QuestionCount;             // 0 to 20: questions on a sheet
extern qint32 PrintNumber;               // drawn after "No."
extern qint32 PreviewShown;              // 1 once a preview has been drawn
extern QByteArray QuestionFontName;
extern QByteArray MessageFontName;
extern QByteArray QuestionMessage;

// The run's one generator, seeded by the main window's FormCreate.
extern std::unique_ptr<RandomGenerator> Random;

} // namespace Fmain

} // namespace pelimo
