#pragma once

#include <QByteArray>
#include <QString>

class QCoreApplication;
struct CommissioningSheet;

// The entry points of the PDF module (`fabricator_sheetpdf`), which holds everything that needs Qt
// Gui for the command line. Only the command that writes a sheet loads it, so the other commands
// never map Qt Gui and the font and graphics libraries it pulls in.
namespace SheetPdfModule {

inline constexpr char FileBaseName[] = "fabricator_sheetpdf";
inline constexpr char ApplicationEntryPoint[] = "fabricator_sheetpdf_application";
inline constexpr char RenderEntryPoint[] = "fabricator_sheetpdf_render";

// Makes the program's application a GUI application on the offscreen platform, which needs no
// display; argc must live as long as the application.
using Application = QCoreApplication* (*)(int* argc, char** argv);
// Lays the sheet out; false with the reason in error when it cannot.
using Render = bool (*)(const CommissioningSheet* sheet, QByteArray* pdf, QString* error);

} // namespace SheetPdfModule
