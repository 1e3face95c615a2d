#include "report/SheetPdf.h"

#include "base/Product.h"
#include "report/CommissioningSheet.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

namespace {

constexpr int Resolution = 300;

// The page's margins in millimetres: room on the left to file the sheet.
constexpr qreal LeftMargin = 20;
constexpr qreal RightMargin = 15;
constexpr qreal TopMargin = 12;
constexpr qreal BottomMargin = 10;

// The type is set at this size; a sheet that does not fit one page is set smaller, down to the
// smallest size, before it takes a second page.
constexpr qreal PointSize = 10;
constexpr qreal SmallestPointSize = 8.5;
constexpr qreal PointSizeStep = 0.5;

qreal mm(qreal millimetres) {
    return millimetres * Resolution / 25.4;
}

QFont sheetFont(qreal pointSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    // Plain letters, no ligatures: the values are copied from the sheet, and read by programs.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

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
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\" width=\"100%\">");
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
    return QStringLiteral("<h3 style=\"margin-top:8px; margin-bottom:2px\">%1</h3>").arg(escaped(text));
}

QString modulesTable(const CommissioningSheet& sheet) {
    QString html =
        QStringLiteral("<p style=\"margin-top:0px; margin-bottom:3px\">%1</p>").arg(escaped(sheet.modulesNote));
    if (sheet.modules.isEmpty())
        return html;
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><tr>");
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

// Everything above the signatures.
QString bodyHtml(const CommissioningSheet& sheet) {
    QString html =
        QStringLiteral("<html><body><h1 style=\"margin-top:0px; margin-bottom:4px\">%1</h1>").arg(escaped(sheet.title));
    html += QStringLiteral("<p style=\"margin-top:0px; margin-bottom:0px\">%1</p>").arg(escaped(Product::Description));
    for (const SheetSection& section : sheet.sections) {
        if (!section.heading.isEmpty())
            html += heading(section.heading);
        html += rowsTable(section.rows);
    }
    html += heading(sheet.imageHeading) + rowsTable(sheet.imageRows);
    html += heading(sheet.modulesHeading) + modulesTable(sheet);
    if (!sheet.warningsNote.isEmpty())
        html += QStringLiteral("<p style=\"margin-top:10px; margin-bottom:0px\"><b>%1</b></p>")
                    .arg(escaped(sheet.warningsNote));
    return html + QStringLiteral("</body></html>");
}

// A text laid out in lines no wider than width, from (0, 0).
std::unique_ptr<QTextLayout> laidOut(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    auto layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

qreal heightOf(const QTextLayout& layout) {
    return layout.boundingRect().height();
}

// The signatures: a column for each role, and in it a row for each field, the field's name with the
// line to write on beside it. A long name wraps within its part of the column, and the line follows
// its last line, so that name and line stay on one row.
class Signatures {
public:
    Signatures(const CommissioningSheet& sheet, const QFont& font, QPaintDevice* device, qreal width)
        : m_columnWidth((width - mm(ColumnGap) * qreal(qMax<qsizetype>(sheet.signatureRoles.size() - 1, 0))) /
                        qreal(qMax<qsizetype>(sheet.signatureRoles.size(), 1)))
        , m_lineWidth(QFontMetricsF(font, device).lineWidth()) {
        QFont bold = font;
        bold.setBold(true);
        for (const QString& role : sheet.signatureRoles) {
            m_roles.push_back(laidOut(role, bold, device, m_columnWidth));
            m_rolesHeight = qMax(m_rolesHeight, heightOf(*m_roles.back()));
        }
        const qreal lineSpacing = QFontMetricsF(font, device).lineSpacing();
        m_writingRoom = 1.8 * lineSpacing;
        for (const QString& field : sheet.signatureFields) {
            m_fields.push_back(laidOut(field + QLatin1Char(':'), font, device, m_columnWidth * MostForTheName));
            m_height += m_writingRoom + heightOf(*m_fields.back());
        }
        m_height += m_rolesHeight + 0.5 * lineSpacing;
    }

    qreal height() const { return m_height; }

    void draw(QPainter& painter, const QPointF& at) const {
        QPen pen(Qt::black);
        pen.setWidthF(m_lineWidth);
        for (size_t column = 0; column < m_roles.size(); ++column) {
            const qreal left = at.x() + qreal(column) * (m_columnWidth + mm(ColumnGap));
            m_roles[column]->draw(&painter, QPointF(left, at.y()));
            qreal y = at.y() + m_rolesHeight;
            for (const std::unique_ptr<QTextLayout>& field : m_fields) {
                y += m_writingRoom;
                field->draw(&painter, QPointF(left, y));
                const QTextLine last = field->lineAt(field->lineCount() - 1);
                const qreal baseline = y + last.y() + last.ascent();
                const qreal start = left + last.naturalTextWidth() + mm(1.5);
                painter.save();
                painter.setPen(pen);
                painter.drawLine(QPointF(start, baseline), QPointF(left + m_columnWidth, baseline));
                painter.restore();
                y += heightOf(*field);
            }
        }
    }

private:
    static constexpr qreal ColumnGap = 10;       // millimetres between the columns
    static constexpr qreal MostForTheName = 0.6; // of the column: the rest, at least, is line
    qreal m_columnWidth;
    qreal m_lineWidth;
    qreal m_rolesHeight = 0;
    qreal m_writingRoom = 0;
    qreal m_height = 0;
    std::vector<std::unique_ptr<QTextLayout>> m_roles;
    std::vector<std::unique_ptr<QTextLayout>> m_fields;
};

// The sheet set in type of one size for the writer's pages: the document above the signatures and the
// signatures themselves.
struct SetSheet {
    SetSheet(const CommissioningSheet& sheet, QPdfWriter& writer, qreal pointSize, qreal width)
        : signatures(sheet, sheetFont(pointSize), &writer, width) {
        // Lengths in the document are in pixels of the screen, which the layout scales to the writer.
        body.documentLayout()->setPaintDevice(&writer);
        body.setDocumentMargin(0);
        body.setDefaultFont(sheetFont(pointSize));
        body.setHtml(bodyHtml(sheet));
        body.setTextWidth(width);
        gap = QFontMetricsF(sheetFont(pointSize), &writer).lineSpacing() * 1.2;
    }

    // Where the body's text ends, from the top of its first page.
    qreal bodyEnd() const { return body.documentLayout()->blockBoundingRect(body.lastBlock()).bottom(); }
    qreal height() const { return bodyEnd() + gap + signatures.height(); }

    QTextDocument body;
    Signatures signatures;
    qreal gap = 0;
};

// Draws the body's page (0 first) into the rectangle page on the painter.
void drawBodyPage(QPainter& painter, const QTextDocument& body, int index, const QRectF& page) {
    painter.save();
    painter.translate(page.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), page.size()));
    painter.translate(0, -index * page.height());
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, index * page.height(), page.width(), page.height());
    context.palette.setColor(QPalette::Text, Qt::black);
    body.documentLayout()->draw(&painter, context);
    painter.restore();
}

// The line at the top of every page of a sheet of several pages: what the sheet is, the
// configuration's name and the page.
class PageHeader {
public:
    PageHeader(const CommissioningSheet& sheet, QPaintDevice* device)
        : m_font(sheetFont(8))
        , m_text(sheet.title + QStringLiteral(" \u2013 ") + sheet.configuration)
        , m_metrics(m_font, device) {}

    qreal height() const { return m_metrics.lineSpacing() + mm(4); }

    void draw(QPainter& painter, const QRectF& area, int page, int pages) const {
        const QString number = QStringLiteral("%1/%2").arg(page).arg(pages);
        const qreal numberWidth = m_metrics.horizontalAdvance(number);
        painter.save();
        painter.setFont(m_font);
        const qreal baseline = area.top() + m_metrics.ascent();
        painter.drawText(QPointF(area.left(), baseline),
                         m_metrics.elidedText(m_text, Qt::ElideMiddle, area.width() - numberWidth - mm(5)));
        painter.drawText(QPointF(area.right() - numberWidth, baseline), number);
        QPen pen(Qt::black);
        pen.setWidthF(m_metrics.lineWidth());
        painter.setPen(pen);
        const qreal rule = area.top() + m_metrics.lineSpacing() + mm(1);
        painter.drawLine(QPointF(area.left(), rule), QPointF(area.right(), rule));
        painter.restore();
    }

private:
    QFont m_font;
    QString m_text;
    QFontMetricsF m_metrics;
};

// One page: the largest size of type at which the whole sheet fits it.
bool drawOnOnePage(const CommissioningSheet& sheet, QPdfWriter& writer, const QRectF& content) {
    for (int step = 0; PointSize - step * PointSizeStep >= SmallestPointSize; ++step) {
        const qreal size = PointSize - step * PointSizeStep;
        const SetSheet set(sheet, writer, size, content.width());
        if (set.height() > content.height())
            continue;
        QPainter painter(&writer);
        drawBodyPage(painter, set.body, 0, content);
        set.signatures.draw(painter, QPointF(content.left(), content.top() + set.bodyEnd() + set.gap));
        return true;
    }
    return false;
}

// Several pages, each under the header with the configuration's name; the signatures together on the
// last, which is a page of their own when the body's last page has no room for them.
void drawOnPages(const CommissioningSheet& sheet, QPdfWriter& writer, const QRectF& content) {
    const PageHeader header(sheet, &writer);
    const QRectF page = content.adjusted(0, header.height(), 0, 0);
    SetSheet set(sheet, writer, PointSize, page.width());
    set.body.setPageSize(page.size());
    const int bodyPages = set.body.pageCount();
    const qreal usedOnLast = set.bodyEnd() - (bodyPages - 1) * page.height();
    const bool ownPage = usedOnLast + set.gap + set.signatures.height() > page.height();
    const int pages = bodyPages + (ownPage ? 1 : 0);

    QPainter painter(&writer);
    for (int index = 0; index < bodyPages; ++index) {
        if (index > 0)
            writer.newPage();
        header.draw(painter, content, index + 1, pages);
        drawBodyPage(painter, set.body, index, page);
    }
    QPointF at(page.left(), page.top() + usedOnLast + set.gap);
    if (ownPage) {
        writer.newPage();
        header.draw(painter, content, pages, pages);
        at = page.topLeft();
    }
    // Signatures taller than a page, which only texts far longer than any translation make, are set
    // smaller rather than split.
    const qreal room = page.bottom() - at.y();
    painter.translate(at);
    if (set.signatures.height() > room)
        painter.scale(room / set.signatures.height(), room / set.signatures.height());
    set.signatures.draw(painter, QPointF(0, 0));
}

} // namespace

Result<QByteArray> commissioningSheetPdf(const CommissioningSheet& sheet) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return ioFailure(QStringLiteral("The commissioning sheet cannot be laid out without a graphical application."));
    // Where the system has no font at all (the offscreen platform on Windows reads only the fonts
    // directory beside Qt's libraries; fontconfig may know none), Qt draws every glyph as an empty box
    // in a font of no family, and the document would embed none: a sheet without its text is refused.
    if (QFontInfo(sheetFont(PointSize)).family().isEmpty())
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
        const QRectF content(mm(LeftMargin), mm(TopMargin), writer.width() - mm(LeftMargin + RightMargin),
                             writer.height() - mm(TopMargin + BottomMargin));
        if (!drawOnOnePage(sheet, writer, content))
            drawOnPages(sheet, writer, content);
    } // the writer finishes the document when it goes
    if (pdf.isEmpty())
        return ioFailure(
            QStringLiteral("The commissioning sheet of \"%1\" could not be laid out.").arg(sheet.configuration));
    return pdf;
}
