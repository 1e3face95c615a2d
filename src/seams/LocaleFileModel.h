#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

class QDateTime;

// The file list of Qt's own file dialog with the sizes and dates of the default locale. Qt's file
// system model writes them in the system's locale, whatever language the configurator is set to.
class LocaleFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override;
};

// A file's date and time as a file list shows it: day, abbreviated month name and year in the
// order and words of the locale, then the time ("15. März 2024 10:30", "Mar 15, 2024 10:30 AM").
QString fileDateText(const QDateTime& when, const QLocale& locale);
