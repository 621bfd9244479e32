// The language pelimo-sheet speaks: Japanese where the locale is Japanese, English elsewhere.
#pragma once

namespace pelimo {

// Sets the C library's locale from the environment, so that the system's error texts follow it,
// and installs the translation of the user's language (QLocale::system()), found beside the
// program or in the installed data folder. Call once, after the application object exists.
void useLanguageOfLocale();

} // namespace pelimo
