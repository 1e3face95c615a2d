#include "seams/LocaleFileModel.h"

#include <QDateTime>
#include <QFileSystemModel>
#include <QRegularExpression>

namespace {

// The columns of Qt's file system model.
constexpr int SizeColumn = 1;
constexpr int DateColumn = 3;

} // namespace

QString fileDateText(const QDateTime& when, const QLocale& locale) {
    // The long date without its weekday and with the month's short name is as wide as a column can be.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("dddd[,\\s]*"));
    format.remove(weekday);
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    format = format.trimmed();
    while (format.endsWith(QLatin1Char(',')))
        format = format.chopped(1).trimmed();
    return locale.toString(when.date(), format) + QLatin1Char(' ') + locale.toString(when.time(), QLocale::ShortFormat);
}

QVariant LocaleFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    if (index.column() == SizeColumn && !files->isDir(source))
        return QLocale().formattedDataSize(files->size(source));
    if (index.column() == DateColumn)
        return fileDateText(files->lastModified(source), QLocale());
    return QIdentityProxyModel::data(index, role);
}
