// THelpViewer: a small window that shows the program's HTML help files.
#pragma once

#include <QDialog>

class QTextBrowser;

class THelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);
    // Shows the file's contents page; false (and an error box) when it cannot be read.
    bool ShowFile(const QString& helpFile);

private:
    QTextBrowser* browser_;
};
