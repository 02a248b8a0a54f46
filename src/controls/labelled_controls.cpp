// Caption labels of the labelled input controls: creation, placing, attaching, disabled look.
#include "controls/labelled_controls.h"

#include <QEvent>
#include <QMouseEvent>

// ---------------------------------------------------------------------------------------------
// TEnhLabel

TEnhLabel::TEnhLabel(QWidget* parent) : QLabel(parent) {
    disabledColor_ = palette().color(QPalette::Dark);
}

QColor TEnhLabel::FontColor() const {
    // While greyed, the palette holds the disabled colour, so the kept one is reported.
    return disabledLook_ ? savedColor_ : palette().color(QPalette::WindowText);
}

void TEnhLabel::SetFontColor(const QColor& color) {
    // Only the kept colour changes; it becomes visible when the disabled look ends.
    if (disabledLook_) {
        savedColor_ = color;
        return;
    }
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TEnhLabel::SetDisabledColor(const QColor& color) {
    disabledColor_ = color;
    if (!disabledLook_) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void TEnhLabel::SetDisabledLook(bool on) {
    // Switching on twice would otherwise save the grey as the normal colour and lose the real one.
    if (on == disabledLook_) return;
    QPalette p = palette();
    if (on) {
        savedColor_ = p.color(QPalette::WindowText);
        p.setColor(QPalette::WindowText, disabledColor_);
    } else {
        p.setColor(QPalette::WindowText, savedColor_);
    }
    disabledLook_ = on;
    setPalette(p);
    update();
}

void TEnhLabel::SetCaption(const QString& text) {
    keepHeight_ = true;
    setText(text);
    keepHeight_ = false;
    // With AutoSize, a changed size reaches MovedHook through resizeEvent. Without it the size
    // stays, so the hook is called directly.
    if (autoSize_)
        AdjustToText();
    else if (MovedHook)
        MovedHook(this);
}

void TEnhLabel::AdjustToText() {
    // Wrapped text keeps its width and only the height follows; unwrapped text sets both.
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

void TEnhLabel::mousePressEvent(QMouseEvent* event) {
    // The label itself may still be enabled in Qt's sense, so the click is consumed here and
    // neither focuses the buddy nor reaches the parent.
    if (disabledLook_) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && buddy()) buddy()->setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

void TEnhLabel::moveEvent(QMoveEvent* event) {
    QLabel::moveEvent(event);
    if (MovedHook) MovedHook(this);
}

void TEnhLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    if (MovedHook) MovedHook(this);
}

void TEnhLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && autoSize_) AdjustToText();
}

// ---------------------------------------------------------------------------------------------
// TLabelLink

TLabelLink::TLabelLink(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QStringLiteral("zu_LabelLink"));
    // The signal arrives when the control already has its new name, so the old one must be kept to
    // recognise a label named after it.
    lastName_ = control->objectName();
    control->installEventFilter(this);
    connect(control, &QObject::objectNameChanged, this, [this](const QString& name) {
        // Only a label still carrying the derived name follows: renaming "edName" to "edCity"
        // turns "lbl_edName" into "lbl_edCity", while a name of its own stays.
        if (label_ && label_->objectName() == QStringLiteral("lbl_") + lastName_)
            label_->setObjectName(QStringLiteral("lbl_") + name);
        lastName_ = name;
    });
}

TLabelLink::~TLabelLink() = default;

QString TLabelLink::controlName() const {
    return control_->objectName();
}

void TLabelLink::FreeLabel() {
    if (!label_) return;
    QLabel* label = label_;
    // Cleared before the delete, so anything that runs during it finds no label.
    label_ = nullptr;
    delete label;
}

QString TLabelLink::LabelText() const {
    // The label's own text is read, as it may have been set directly on the label. With the colon
    // option on, "Name:" gives "Name".
    if (!label_) return text_;
    QString text = label_->text();
    if (colon_ && text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

void TLabelLink::SetLabelText(const QString& text) {
    // Stored first, because createLabel measures it for the default offset of a custom position.
    text_ = text;
    if (!label_) createLabel();
    showText();
    PlaceLabel();
}

void TLabelLink::showText() {
    if (!label_) return;
    QString shown = text_;
    if (colon_ && !shown.endsWith(QLatin1Char(':'))) shown += QLatin1Char(':');
    if (auto* enh = qobject_cast<TEnhLabel*>(label_.data())) {
        // SetCaption can resize the label and so trigger labelMoved. With follow_ off that is
        // ignored, and the callers place the label once afterwards.
        follow_ = false;
        enh->SetCaption(shown);
        follow_ = true;
    } else {
        label_->setText(shown);
        label_->adjustSize();
    }
}

void TLabelLink::createLabel() {
    // Sharing the control's parent gives both the same coordinate system, which the relative
    // offsets depend on.
    auto* label = new TEnhLabel(control_->parentWidget());
    label->setObjectName(QStringLiteral("lbl_") + controlName());
    label->setBuddy(control_);
    label->hide();
    label->MovedHook = [this](TEnhLabel*) { labelMoved(); };
    label_ = label;
    // A custom position with both offsets zero would put the label on top of the control. A text
    // 40 wide with margin 4 gets offset -44 instead; an empty text counts as half the control's
    // width.
    if (pos_ == lpCustom && relLeft_ == 0 && relTop_ == 0) {
        // As for a left label as wide as the text.
        QString shown = text_;
        if (colon_ && !shown.endsWith(QLatin1Char(':'))) shown += QLatin1Char(':');
        int width = label->fontMetrics().horizontalAdvance(shown);
        if (width == 0) width = control_->width() / 2;
        relLeft_ = -width - margin_;
        relTop_ = 3;
    }
    applyEnabled();
}

void TLabelLink::PlaceLabel() {
    if (!label_) return;
    // The size is read at this moment, so the text must be set before placing. For lpTop, a height
    // of 15 and a margin of 3 give a top offset of -18.
    const int h = label_->height();
    const int w = label_->width();
    switch (pos_) {
    case lpTop:
        relLeft_ = 0;
        relTop_ = -h - margin_;
        break;
    case lpLeft:
        relLeft_ = -w - margin_;
        relTop_ = 3;
        break;
    case lpBottom:
        relLeft_ = 0;
        relTop_ = control_->height() + margin_;
        break;
    case lpRight:
        relLeft_ = control_->width() + margin_;
        relTop_ = 3;
        break;
    // Keeps the stored offsets; the other positions overwrite them on each call.
    case lpCustom:
        break;
    }
    // The move below reports back to labelMoved, which would otherwise call this method again or
    // take the offsets anew.
    follow_ = false;
    // The offsets mean nothing between different parents, so such a label stays where it is.
    if (label_->parentWidget() == control_->parentWidget())
        label_->move(control_->x() + relLeft_, control_->y() + relTop_);
    // Shown with the control; never as a window of its own.
    const bool hidden =
        control_->isHidden() && control_->testAttribute(Qt::WA_WState_ExplicitShowHide);
    label_->setVisible(!hidden && label_->parentWidget());
    follow_ = true;
}

void TLabelLink::labelMoved() {
    if (!follow_ || !label_) return;
    // In a custom position, a label moved from outside keeps its new place as the new offset. In
    // the others it is put back beside the control.
    if (pos_ == lpCustom) {
        relLeft_ = label_->x() - control_->x();
        relTop_ = label_->y() - control_->y();
    } else {
        PlaceLabel();
    }
}

void TLabelLink::SetLabelPos(TLabelPos pos) {
    // Thrown before pos_ changes, so a failed call leaves the old position in force.
    if (label_ && label_->parentWidget() != control_->parentWidget())
        throw EShowError(1, controlName());
    pos_ = pos;
    PlaceLabel();
}

void TLabelLink::SetLabelMargin(int margin) {
    margin_ = margin;
    PlaceLabel();
}

void TLabelLink::SetLabelColon(bool on) {
    if (on == colon_) return;
    // Has to run with the old colon_. From "Name:" with the option on it takes "Name"; after the
    // switch it would keep the colon as part of the text.
    text_ = LabelText();
    colon_ = on;
    showText();
    PlaceLabel();
}

void TLabelLink::SetLabelRelLeft(int value) {
    // Without the change to lpCustom, PlaceLabel would compute the offset anew and discard the
    // value. The vertical offset keeps its last value.
    pos_ = lpCustom;
    relLeft_ = value;
    PlaceLabel();
}

void TLabelLink::SetLabelRelTop(int value) {
    pos_ = lpCustom;
    relTop_ = value;
    PlaceLabel();
}

void TLabelLink::SetLabelComponent(QLabel* label) {
    if (label == label_) return;
    if (!label) {
        // A given-up label is not deleted, so its hook and filter must stop pointing to this link.
        if (auto* enh = qobject_cast<TEnhLabel*>(label_.data())) enh->MovedHook = nullptr;
        if (label_) label_->removeEventFilter(this);
        label_ = nullptr;
        return;
    }
    if (label->window() != control_->window()) throw EShowError(2, controlName());
    // A label another control of the same kind holds stays with it.
    for (TLabelLink* other : label->window()->findChildren<TLabelLink*>())
        if (other != this && other->label_ == label &&
            other->control_->metaObject() == control_->metaObject())
            return;
    // Reached only after the window and owner checks, so a refused label leaves the present one in
    // place. Unlike passing null, replacing deletes the former label.
    FreeLabel();
    label_ = label;
    // The new label stays where it is: its present distance from the control becomes the custom
    // offset.
    pos_ = lpCustom;
    relLeft_ = label->x() - control_->x();
    relTop_ = label->y() - control_->y();
    if (label->objectName().isEmpty()) label->setObjectName(QStringLiteral("lbl_") + controlName());
    label->setBuddy(control_);
    // A TEnhLabel reports moves through its hook; any other QLabel has to be watched by the event
    // filter.
    if (auto* enh = qobject_cast<TEnhLabel*>(label))
        enh->MovedHook = [this](TEnhLabel*) { labelMoved(); };
    else
        label->installEventFilter(this);
    // The option follows the label's text and must be set before LabelText, which strips the colon
    // only when it is on.
    colon_ = label->text().endsWith(QLatin1Char(':'));
    text_ = LabelText();
    applyEnabled();
}

void TLabelLink::applyEnabled() {
    if (!label_) return;
    const bool enabled = control_->isEnabled();
    // A TEnhLabel is greyed by colour alone, while a plain label is really disabled.
    if (auto* enh = qobject_cast<TEnhLabel*>(label_.data()))
        enh->SetDisabledLook(!enabled);
    else
        label_->setEnabled(enabled);
}

bool TLabelLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_) {
        switch (event->type()) {
        // A resize matters as well: the offsets for lpBottom and lpRight include the control's
        // height or width.
        case QEvent::Move:
        case QEvent::Resize:
            PlaceLabel();
            break;
        case QEvent::ShowToParent:
            PlaceLabel();
            break;
        case QEvent::HideToParent:
            if (label_) label_->hide();
            break;
        case QEvent::EnabledChange:
            applyEnabled();
            if (auto* enh = qobject_cast<TEnhLabel*>(label_.data()))
                if (enh->AutoSize()) enh->AdjustToText();
            PlaceLabel();
            break;
        case QEvent::ParentChange:
            // Only a TEnhLabel still carrying the derived name moves along to the new parent;
            // other labels stay with theirs.
            if (label_ && label_->parentWidget() != control_->parentWidget() &&
                qobject_cast<TEnhLabel*>(label_.data()) &&
                label_->objectName() == QStringLiteral("lbl_") + controlName()) {
                label_->setParent(control_->parentWidget());
                // setParent hides a widget, so besides the new position this call also makes the
                // label visible again.
                PlaceLabel();
            }
            break;
        default:
            break;
        }
    } else if (watched == label_ &&
               (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // Serves plain labels attached by SetLabelComponent, which have no MovedHook.
        labelMoved();
    }
    return QObject::eventFilter(watched, event);
}
