// The program's printer: the printer object that printing goes through, on QPrinter and CUPS.
// It starts on the system's default printer; the printer set-up dialog (ui/printsetupdialog.h)
// changes the printer, the paper size and the source for every later print.
#pragma once

#include "core/canvas.h"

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
    // already open), or a message of its own when the document cannot be started.
    // With a file chosen in the set-up dialog, each print writes a file of its own: the sheet
    // number goes before the extension (numberedFile of output/sheetnames.h). A file already there is never replaced:
    // the print is refused with a message naming it. A nameTag follows the number
    // ("sheet-5-解答.pdf"), so that a sheet's key does not take its sheet's name.
    void beginDoc(const QString &title, std::optional<int> sheetNumber = std::nullopt,
                  const QString &nameTag = QString());
    // From beginDoc until endDoc has handed the document over, or abort.
    bool printing() const;
    // The canvas of the current page; valid between beginDoc and endDoc/abort.
    Canvas &canvas();
    // The pages each sheet of the open document takes: to a file, the copies asked for in the
    // set-up dialog, since no spooler is there to make them; to the queue 1, as CUPS makes them.
    int pagesPerSheet() const;
    // Starts the next page of the open document on the same canvas. Throws Failure.
    void newPage();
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

    // The spooler's id of the last job handed over, 0 before the first (or when the last
    // document went to a file chosen in the set-up dialog).
    int lastJobId() const;
    // The file the last print wrote, empty when it went to the spooler.
    QString lastFile() const;

    Printer(const Printer &) = delete;
    Printer &operator=(const Printer &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelimo
