// The program's printer: the printer object that printing goes through, on QPrinter and CUPS.
// It starts on the system's default printer; the printer set-up dialog changes the printer,
// the paper size and the source for every later print.
#pragma once

#include "platform/canvas.h"

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace pelimo {

class Printer {
public:
    // The one printer of the run.
    static Printer &instance();

    QPrinter &qprinter();

    void setLandscape();
    // Size of the printable area in device pixels. Throws Failure
    // ("デフォルト プリンタが存在しません") when no printer is installed.
    int pageWidth();
    int pageHeight();

    // Throws Failure: "デフォルト プリンタが存在しません", "現在印刷中です" (a document is
    // already open), "選択されたプリンタではサポートされていない機能です".
    void beginDoc(const QString &title);
    bool printing() const;
    // The canvas of the current page; valid between beginDoc and endDoc/abort.
    Canvas &canvas();
    // Hands the document to the spooler. Throws Failure when that fails.
    void endDoc();
    // Ends the open document without printing it.
    void abort();

    // The system's printer set-up dialog; its choices apply to every later print.
    void setupDialog(QWidget *parent);

private:
    Printer();
    ~Printer();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelimo
