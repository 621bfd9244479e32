// Where MeCab's dictionary is, found as the mecab command finds it (MECABRC, ~/.mecabrc,
// /etc/mecabrc, then the rc's dicdir), and whether its files can be handed to MeCab: MeCab
// opens a FIFO and waits on it for ever, and reads a device such as /dev/zero without end.
#pragma once

#include <QString>

namespace pelimo {

struct MecabDictionary {
    QString rcFile;         // the resource file MeCab is to read
    QString dictionaryDir;  // the folder of dicrc, sys.dic and the rest
    // Empty when every file is a regular file of a sane size; else one line naming the file or
    // folder and what is wrong with it.
    QString problem;
};

// `dictionaryDir`, when not empty, is the folder in place of the rc's dicdir.
MecabDictionary findMecabDictionary(const QString &dictionaryDir = QString());

} // namespace pelimo
