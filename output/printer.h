// The program's printer: the printer object that printing goes through, on QPrinter and CUPS.
// It starts on the system's default printer; the printer set-up dialog (ui/printsetupdialog.h)
// changes the printer, the paper size and the source for every later print.
#pragma once

#include "core/canvas.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace pelimo {

class Printer {
public:
    // On the system's default printer. The program has one, handed to what prints.
    Printer();
    ~Printer();

    // Throws Failure ("選択されたプリンタではサポートされていない機能です") when the selected
    // printer cannot print landscape.
    void setLandscape();
    // Size of the printable area in device pixels. Throws Failure
    // ("デフォルト プリンタが存在しません") when no printer is installed.
    int pageWidth();
    int pageHeight();

    // Throws Failure: "デフォルト プリンタが存在しません", "現在印刷中です" (a document is
    // already open), or a message of its own when the document cannot be started. Only for
    // the queue: with a file chosen in the set-up dialog (fileChosen), sheets are written as
    // PDF files instead (output/printersink.h).
    void beginDoc(const QString &title);
    // From beginDoc until endDoc has handed the document over, or abort.
    bool printing() const;
    // The canvas of the current page; valid between beginDoc and endDoc/abort.
    Canvas &canvas();
    // What the set-up dialog chose when it chose a file instead of a queue: the file, the
    // copies asked for and the paper. None while a document is open.
    struct FileChoice {
        QString path;
        int copies;
        QPageSize::PageSizeId page;
    };
    std::optional<FileChoice> fileChosen() const;
    // Hands the document to the spooler and returns once the spooler has accepted it; the
    // application's events are handled meanwhile. Throws Failure when the job did not get
    // there ("選択されたプリンタではサポートされていない機能です" when the spooler refuses
    // what the printer was asked for); the document is closed either way.
    void endDoc();
    // Ends the open document without printing it. Does nothing when none is open.
    void abort();

    // Hands the printer to change (the set-up dialog of the windows) for every later print,
    // or to a look at its settings. Throws Failure("現在印刷中です") while a document is open.
    void setup(const std::function<void(QPrinter &)> &change);

    // The spooler's id of the last job handed over, 0 before the first.
    int lastJobId() const;

    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelimo
