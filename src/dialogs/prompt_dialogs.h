// The one-line prompts: TfrmQuery (an edit box) and TfrmAskCombo (a drop-down offering earlier
// entries), with the request the caller fills in and the text OK gives back.
#pragma once

#include "controls/labelled_controls.h"
#include "framework/forms.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <bitset>

class QFrame;
class QPushButton;
class QValidator;

// Characters that may be typed: a set of the codes 0..255 and whether characters above 255
// belong to it. The empty set allows every character.
class TCharSet {
public:
    TCharSet() = default;
    // Only these characters.
    static TCharSet Only(const QString& chars);
    // Every character but these.
    static TCharSet AllExcept(const QString& chars);
    bool IsEmpty() const { return codes_.none() && !above255_; }
    bool Allows(QChar c) const;
    bool AllowsAll(const QString& text) const;

private:
    std::bitset<256> codes_;
    bool above255_ = false;
};

// What the caller asks; text is also the answer after OK.
struct TQueryRequest {
    int clientWidth = 0; // 0 or less keeps the designed 321 pixels
    int maxLength = 0;   // 0 means 255
    QString caption;     // at most 120 characters; empty keeps "Input"
    QString prompt;      // at most 120 characters, shown above the input
    QString text;        // initial text; after OK the entered text
    TCharSet allowed;    // the characters that may be typed
};

// Shared layout of both prompts: bevel, label, input, OK and Cancel stacked at the right.
class TPromptForm : public TProForm<QDialog> {
    Q_OBJECT
public:
    TQueryRequest Request;

    QFrame* Bevel1 = nullptr;
    TEnhLabel* lbledUserInput = nullptr;
    QPushButton* BBOk = nullptr;
    QPushButton* BBCancel = nullptr;

    // Stores the input's text in Request.text (OK does this).
    virtual void StoreAnswer() = 0;
    void done(int result) override;

protected:
    explicit TPromptForm(QWidget* parent);
    // Builds the designed layout around the input control.
    void BuildLayout(QWidget* input);
    void SetupForm() override;
    void FormLoading() override;
    void resizeEvent(QResizeEvent* event) override;
    // The request applied to the input: maximum length, allowed characters, initial text.
    virtual void ApplyToInput(int maxLength) = 0;
    QValidator* CharValidator();

private:
    void placeVertically();
    // OK keeps its distance from the right edge with Cancel under it; the rest stretches.
    void stretchTo(int width);

    QWidget* input_ = nullptr;
    QValidator* validator_ = nullptr;
    int laidOutWidth_ = 0;
};

class TfrmQuery : public TPromptForm {
    Q_OBJECT
public:
    explicit TfrmQuery(QWidget* parent = nullptr);
    TLblEdit* edUserInput = nullptr;
    void StoreAnswer() override;

protected:
    void ApplyToInput(int maxLength) override;
};

class TfrmAskCombo : public TPromptForm {
    Q_OBJECT
public:
    explicit TfrmAskCombo(QWidget* parent = nullptr);
    TLblComboBox* edUserInput = nullptr;
    void StoreAnswer() override;

protected:
    void ApplyToInput(int maxLength) override;
};

// Shows TfrmQuery modally. True with OK: request.text then holds the entered text; with
// Cancel it is empty.
bool ExecQuery(QWidget* parent, TQueryRequest& request);

// Shows TfrmAskCombo with the entries of list (may be null). True only with OK and a non-empty
// text: text then takes the entered text and the list the drop-down's entries (the new text at
// the top). Otherwise text and list stay as they were.
bool AskWithList(QWidget* parent, int clientWidth, int maxLength, QStringList* list, QString& text,
                 const QString& caption, const QString& prompt);
