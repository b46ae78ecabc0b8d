#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the files the program asks the desktop to open, instead of opening them,
// for as long as it lives.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url);
};
