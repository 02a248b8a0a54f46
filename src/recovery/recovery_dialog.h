// The question after an abnormal end: the documents whose unsaved changes were kept, with what
// became of their files, and what to do with each.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QPushButton;
class QTreeWidget;

class TRecoveryDialog : public QDialog {
    Q_OBJECT
public:
    enum class TChoice { Restore, Keep, Discard };
    struct TRow {
        QString name;            // the file name, or "Untitled.N"
        QString onDisk;          // what became of the file since ("changed on disk since", ...)
        bool comparable = false; // a file on disk to compare with
    };
    // compare(row) shows the unsaved version of a row beside its file.
    TRecoveryDialog(const std::vector<TRow>& rows, std::function<void(int)> compare,
                    QWidget* parent = nullptr);

    // After the dialog: each row's choice. "Restore All" restores every row; the dialog
    // cancelled (Escape) keeps every row for the next start.
    std::vector<TChoice> Choices() const;
    // For tests and keys: a row's choice in its list, the row compared.
    void SetChoice(int row, TChoice choice);
    void SelectRow(int row);
    QPushButton* RestoreAllButton() const { return restoreAll_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* CompareButton() const { return compareButton_; }
    QTreeWidget* List() const { return list_; }

private:
    void updateCompare();

    QTreeWidget* list_ = nullptr;
    std::vector<QComboBox*> choices_;
    std::vector<TRow> rows_;
    QPushButton* restoreAll_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* compareButton_ = nullptr;
    bool all_ = false;
};

// Shows two versions of a text side by side, the first difference selected.
class TCompareDialog : public QDialog {
    Q_OBJECT
public:
    TCompareDialog(const QString& title, const QString& left, const QString& leftCaption,
                   const QString& right, const QString& rightCaption, QWidget* parent = nullptr);
    // The first line (from 1) where the texts differ, 0 when they are the same.
    int FirstDifference() const { return firstDifference_; }

private:
    int firstDifference_ = 0;
};
