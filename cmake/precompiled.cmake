# Qt's headers are most of what each of our files takes to compile (two thirds of a test's time
# with gcc). Each family of targets with the same flags parses them once, into a precompiled
# header its files share; -DPELIMO_PCH=OFF compiles every file on its own includes, which shows
# a file that forgot one.
option(PELIMO_PCH "Compile Qt's headers once per family of targets, precompiled" ON)

# The Qt headers most of our files include; those of the widgets and the printer only where the
# target links them (a header of a module the target lacks would not even be found).
set(PELIMO_PCH_CORE
  <QByteArray> <QByteArrayView> <QCoreApplication> <QDir> <QFile> <QFileInfo> <QHash> <QImage>
  <QList> <QPainter> <QPageSize> <QRect> <QRegularExpression> <QString> <QStringDecoder>
  <QStringList>)
set(PELIMO_PCH_WIDGETS ${PELIMO_PCH_CORE}
  <QAction> <QApplication> <QComboBox> <QDialog> <QDialogButtonBox> <QFileDialog> <QLabel>
  <QLineEdit> <QMenu> <QMessageBox> <QPageLayout> <QPlainTextEdit> <QPrinter> <QPushButton>
  <QRadioButton> <QWidget>)
set(PELIMO_PCH_TEST <QTest> <QSignalSpy> <QTemporaryDir> <QProcess> <QElapsedTimer> <QScopeGuard>)

# pelimo_pch_family(NAME HEADERS headers... LIBS libs... [OPTIONS options...]): a target whose
# only work is the precompiled header of HEADERS, compiled as a target that links LIBS and has
# OPTIONS is; the targets of the family take it with pelimo_use_pch. gcc takes it only where the
# macros it was compiled under are the same (-Winvalid-pch says where not).
function(pelimo_pch_family name)
  if(NOT PELIMO_PCH)
    return()
  endif()
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  target_compile_options(${name} PRIVATE ${P_OPTIONS})
  # clang stamps the header's time into it unless told not to, and the compiler cache would
  # then miss every file that uses it in another checkout.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

# pelimo_use_pch(TARGET FAMILY): TARGET's files start from FAMILY's precompiled header.
function(pelimo_use_pch target family)
  if(PELIMO_PCH)
    target_precompile_headers(${target} REUSE_FROM ${family})
    target_compile_options(${target} PRIVATE -Winvalid-pch)
  endif()
endfunction()

# The program's own libraries and programs, as they are compiled.
pelimo_pch_family(pelimo_pch_core HEADERS ${PELIMO_PCH_CORE} LIBS Qt6::Core Qt6::Gui)
pelimo_pch_family(pelimo_pch_widgets HEADERS ${PELIMO_PCH_WIDGETS}
  LIBS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
