#pragma once

#include <QString>

// Where the tests find the checkout and the build tree. Kept out of the tests' own sources,
// so that a test compiles to the same object wherever the checkout is and a second checkout's
// build takes it from the compiler cache.
namespace testpaths {

QString sourceDir();      // the checkout
QString binaryDir();      // the build tree
QString settingsWriter(); // the second copy of the program that writes settings

} // namespace testpaths
