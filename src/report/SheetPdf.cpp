#include "report/SheetPdf.h"

#include "base/Product.h"
#include "report/CommissioningSheet.h"

#include <QBuffer>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

constexpr int Resolution = 300;

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A warning beside the value it concerns, marked so that it shows on a grey print too.
QString warning(const QString& text) {
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<br><span style=\"color:#b04000\">%1 %2</span>").arg(QChar(0x26A0), escaped(text));
}

QString rowsTable(const QList<SheetRow>& rows) {
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">");
    for (const SheetRow& row : rows) {
        // A line without a value is a sentence: it takes the whole width.
        if (row.value.isEmpty())
            html += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(escaped(row.label));
        else
            html += QStringLiteral("<tr><td width=\"40%\">%1</td><td><b>%2</b>%3</td></tr>")
                        .arg(escaped(row.label), escaped(row.value), warning(row.warning));
    }
    return html + QStringLiteral("</table>");
}

QString heading(const QString& text) {
    return QStringLiteral("<h3>%1</h3>").arg(escaped(text));
}

QString modulesTable(const CommissioningSheet& sheet) {
    QString html = QStringLiteral("<p>%1</p>").arg(escaped(sheet.modulesNote));
    if (sheet.modules.isEmpty())
        return html;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (const QString& column : sheet.moduleColumns)
        html += QStringLiteral("<th align=\"left\">%1</th>").arg(escaped(column));
    html += QStringLiteral("</tr>");
    for (const SheetModule& module : sheet.modules) {
        // The module names carry two blanks that the master's tool shows as they are.
        html += QStringLiteral("<tr><td>%1</td><td style=\"white-space:pre\">%2</td><td>%3</td></tr>")
                    .arg(module.slot)
                    .arg(escaped(module.name), escaped(module.configurationBytes));
    }
    return html + QStringLiteral("</table>");
}

QString signatureTable(const CommissioningSheet& sheet) {
    const QString line = QStringLiteral("_____________________________");
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"6\" width=\"100%\"><tr>");
    for (const QString& role : sheet.signatureRoles)
        html += QStringLiteral("<td width=\"50%\"><b>%1</b></td>").arg(escaped(role));
    html += QStringLiteral("</tr>");
    for (const QString& field : sheet.signatureFields) {
        html += QStringLiteral("<tr>");
        for (qsizetype i = 0; i < sheet.signatureRoles.size(); ++i)
            html += QStringLiteral("<td><br>%1: %2</td>").arg(escaped(field), line);
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

QString sheetHtml(const CommissioningSheet& sheet) {
    QString html = QStringLiteral("<html><body><h1>%1</h1>").arg(escaped(sheet.title));
    html += QStringLiteral("<p>%1</p>").arg(escaped(Product::Description));
    for (const SheetSection& section : sheet.sections) {
        if (!section.heading.isEmpty())
            html += heading(section.heading);
        html += rowsTable(section.rows);
    }
    html += heading(sheet.imageHeading) + rowsTable(sheet.imageRows);
    html += heading(sheet.modulesHeading) + modulesTable(sheet);
    if (!sheet.warningsNote.isEmpty())
        html += QStringLiteral("<p><b>%1</b></p>").arg(escaped(sheet.warningsNote));
    html += QStringLiteral("<br>") + signatureTable(sheet);
    return html + QStringLiteral("</body></html>");
}

} // namespace

Result<QByteArray> commissioningSheetPdf(const CommissioningSheet& sheet) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ioFailure(QStringLiteral("The commissioning sheet cannot be laid out without a graphical application."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(10);
    // Plain letters, no ligatures: the values are copied from the sheet, and read by programs.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Where the system has no font at all (the offscreen platform on Windows reads only the fonts
    // directory beside Qt's libraries; fontconfig may know none), Qt draws every glyph as an empty box
    // in a font of no family, and the document would embed none: a sheet without its text is refused.
    if (QFontInfo(font).family().isEmpty())
        return ioFailure(sheet.noFontText);

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setTitle(sheet.title + QStringLiteral(" - ") + sheet.configuration);
        writer.setCreator(QStringLiteral("Fabricator %1").arg(Product::Version));

        QTextDocument document;
        document.setDefaultFont(font);
        document.setHtml(sheetHtml(sheet));
        // Without a page size of its own, the document is paginated for the writer's page at the
        // writer's resolution, so that the type keeps its size in points.
        document.print(&writer);
    } // the writer finishes the document when it goes
    if (pdf.isEmpty())
        return ioFailure(
            QStringLiteral("The commissioning sheet of \"%1\" could not be laid out.").arg(sheet.configuration));
    return pdf;
}
