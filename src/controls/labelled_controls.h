// Input controls that own and place a caption label: TLblEdit, TLblMemo, TLblComboBox,
// TLblListbox, and the label TEnhLabel with its own disabled look.
#pragma once

#include "controls/pli_combo_box.h"
#include "controls/pli_edit.h"
#include "controls/pli_listbox.h"
#include "controls/pli_memo.h"

#include <QLabel>
#include <QPointer>

#include <functional>

// A label that can show its control as disabled in a colour of its own and reports its moves.
class TEnhLabel : public QLabel {
    Q_OBJECT
public:
    explicit TEnhLabel(QWidget* parent = nullptr);

    // Font colour of the disabled look (default: the palette's shadow colour).
    QColor DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(const QColor& color);
    bool DisabledLook() const { return disabledLook_; }
    void SetDisabledLook(bool on);
    // The font colour; during the disabled look it is the colour the look ends with.
    QColor FontColor() const;
    void SetFontColor(const QColor& color);
    // Sets the text; a self-sizing label takes the size of it (keeping its width when it wraps).
    void SetCaption(const QString& text);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value) { autoSize_ = value; }
    void AdjustToText();

    // Called whenever the label's bounds may have changed (set by the labelled control).
    std::function<void(TEnhLabel*)> MovedHook;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor disabledColor_;
    QColor savedColor_;
    bool disabledLook_ = false;
    bool autoSize_ = true;
    bool keepHeight_ = false;
};

enum TLabelPos : int { lpCustom, lpTop, lpLeft, lpBottom, lpRight };

// The label behaviour the four labelled controls share, attached to one control.
class TLabelLink : public QObject {
    Q_OBJECT
public:
    explicit TLabelLink(QWidget* control);
    ~TLabelLink() override;

    QString LabelText() const;
    void SetLabelText(const QString& text);
    TLabelPos LabelPos() const { return pos_; }
    // Fails with EShowError code 1 when the label has another parent than the control.
    void SetLabelPos(TLabelPos pos);
    int LabelMargin() const { return margin_; }
    void SetLabelMargin(int margin);
    bool LabelColon() const { return colon_; }
    void SetLabelColon(bool on);
    QLabel* LabelComponent() const { return label_; }
    // Attaches a label of the same window (else EShowError code 2); null detaches.
    void SetLabelComponent(QLabel* label);
    int LabelRelLeft() const { return relLeft_; }
    int LabelRelTop() const { return relTop_; }
    void SetLabelRelLeft(int value);
    void SetLabelRelTop(int value);
    // Moves the label to its place beside the control; its visibility follows the control's.
    void PlaceLabel();
    // Frees the label (when the control goes).
    void FreeLabel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createLabel();
    void showText();
    void labelMoved();
    void applyEnabled();
    QString controlName() const;

    QWidget* control_;
    QPointer<QLabel> label_;
    QString text_;
    QString lastName_;
    TLabelPos pos_ = lpLeft;
    int margin_ = 8;
    int relLeft_ = 0;
    int relTop_ = 0;
    bool colon_ = true;
    bool follow_ = true;
};

// The labelled form of an input control.
template <class Base> class TLabelled : public Base {
public:
    explicit TLabelled(QWidget* parent = nullptr) : Base(parent), link_(new TLabelLink(this)) {}
    ~TLabelled() override { link_->FreeLabel(); }

    QString LabelText() const { return link_->LabelText(); }
    // A ":" is added while LabelColon is on and the text does not end with one.
    void SetLabelText(const QString& text) { link_->SetLabelText(text); }
    TLabelPos LabelPos() const { return link_->LabelPos(); }
    void SetLabelPos(TLabelPos pos) { link_->SetLabelPos(pos); }
    int LabelMargin() const { return link_->LabelMargin(); }
    void SetLabelMargin(int margin) { link_->SetLabelMargin(margin); }
    bool LabelColon() const { return link_->LabelColon(); }
    void SetLabelColon(bool on) { link_->SetLabelColon(on); }
    QLabel* LabelComponent() const { return link_->LabelComponent(); }
    void SetLabelComponent(QLabel* label) { link_->SetLabelComponent(label); }
    int LabelRelLeft() const { return link_->LabelRelLeft(); }
    int LabelRelTop() const { return link_->LabelRelTop(); }
    void SetLabelRelLeft(int value) { link_->SetLabelRelLeft(value); }
    void SetLabelRelTop(int value) { link_->SetLabelRelTop(value); }
    void PlaceLabel() { link_->PlaceLabel(); }

private:
    TLabelLink* link_;
};

class TLblEdit : public TLabelled<TPliEdit> {
    Q_OBJECT
public:
    explicit TLblEdit(QWidget* parent = nullptr) : TLabelled<TPliEdit>(parent) {}
};

class TLblMemo : public TLabelled<TPliMemo> {
    Q_OBJECT
public:
    explicit TLblMemo(QWidget* parent = nullptr) : TLabelled<TPliMemo>(parent) {}
};

class TLblComboBox : public TLabelled<TPliComboBox> {
    Q_OBJECT
public:
    explicit TLblComboBox(QWidget* parent = nullptr) : TLabelled<TPliComboBox>(parent) {}
};

class TLblListbox : public TLabelled<TPliListbox> {
    Q_OBJECT
public:
    explicit TLblListbox(QWidget* parent = nullptr) : TLabelled<TPliListbox>(parent) {}
};
