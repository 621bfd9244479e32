// What a screen reader says for a caption. Half-width katakana (ﾌﾟﾚﾋﾞｭｰ: seven code points,
// the sound marks apart) is spelt out sign by sign, so the spoken name is the full-width form
// (プレビュー) while the caption on screen stays as it is drawn.
#pragma once

#include <QString>

namespace pelimo {

// The text with its half-width katakana in full width, sound marks joined to their kana; every
// other character as it is (an ellipsis stays one character, full-width letters stay wide).
QString fullWidthKana(const QString &text);

// A caption as it is spoken: in full-width kana and without its access key, which a screen
// reader says apart ("ﾌｧｲﾙ(&F)" is "ファイル", "&Open" is "Open", "A&&B" is "A&B").
QString spokenCaption(const QString &caption);

// Made before the windows, once for the program: from then on every item of a menu bar, a menu
// or a context menu is spoken by its spokenCaption, and a combo box that takes no typing by
// its choice in full-width kana. Making it again changes nothing.
struct SpokenInFullWidth {
    SpokenInFullWidth();
};

} // namespace pelimo
