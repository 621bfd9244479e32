// The characters that vertical Japanese does not set as horizontal text draws them: dashes,
// leaders, the wave dash, the equals sign and the brackets other than the markup's run along
// the line, so a column turns them a quarter clockwise, as the W3C's Requirements for
// Japanese Text Layout set them. ー is not here: the column draws it as ｜.
#pragma once

#include <QByteArrayView>

namespace pelimo {

// True when a column draws ch (one whole Shift_JIS character) turned a quarter clockwise.
bool turnsInColumn(QByteArrayView ch);

} // namespace pelimo
