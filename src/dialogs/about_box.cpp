// TfrmAbout: the text, the About box and splash forms, and the address lines.
#include "dialogs/about_box.h"

#include "controls/input_box.h"
#include "framework/modal.h"
#include "platform/link_text.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTextBlock>

namespace {

constexpr int kClientWidth = 330;
constexpr int kClientHeight = 268;
// The splash cuts the window to this height, which ends above the button row at 225 + 6 = 231.
constexpr int kSplashHeight = 225;
constexpr int kEdge = 8;

// The maker's lines after the product line.
const char* const kNotices[] = {
    "",
    "A tabbed plain-text editor",
    "for the Linux desktop",
    "",
    "Copyright (c) 2026 the Quillory developers.",
    "Free to use and to pass on unchanged.",
    "",
    "Questions, reports and suggestions:",
    "quillory@quillory.example.org",
    "http://quillory.example.org/",
    "",
    "Double-click an address to open it.",
};

} // namespace

QString AboutLineAddress(const QString& line) {
    // Tested first, so a line with an at sign is taken as mail even if it begins with http.
    if (line.contains(QLatin1Char('@'))) return MailAddressFromText(line);
    if (!line.startsWith(QStringLiteral("http"), Qt::CaseSensitive)) return QString();
    bool failed = false;
    const QString address = AddressFromText(line, &failed);
    // An address that comes back as a "file:" one is dropped like a failed reading, so the caller
    // gets an empty text.
    return failed || address.startsWith(QStringLiteral("file:")) ? QString() : address;
}

TfrmAbout::TfrmAbout(TAboutHost* host, QWidget* owner)
    : TProForm<QDialog>(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      host_(host) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));

    Memo1 = new TPliMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->SetWordWrap(true);
    Memo1->setStatusTip(QStringLiteral("Double-click on web address to open it in browser"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    Memo1->setFont(font);
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(palette);
    QStringList lines{ProductLine()};
    for (const char* line : kNotices)
        lines << QString::fromUtf8(line);
    // Joined with single line breaks, so each entry becomes one block and Memo1DblClick can read
    // an address back from its block.
    Memo1->SetText(lines.join(QLatin1Char('\n')));
    // Every line centred.
    QTextOption centred = Memo1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(centred);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->moveCursor(QTextCursor::Start);
    Memo1->setGeometry(kEdge, kEdge, kClientWidth - 2 * kEdge, kSplashHeight - 2 * kEdge + 4);
    // Mouse events reach the viewport and not the memo itself, so the filter has to sit there to
    // see double-clicks.
    Memo1->viewport()->installEventFilter(this);

    zu_InputBoxMenu =
        new TInputBoxMenu(this, QStringLiteral("zu_InputBoxMenu"), {smCopy, smSelectAll});
    SetContextMenu(Memo1, zu_InputBoxMenu);

    const int buttonTop = kSplashHeight + 6;
    btnClose = new QPushButton(QStringLiteral("OK"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    // Centred in whole pixels: (330 - 75) / 2 gives 127. The button spans 231 to 256, inside the
    // 268 high window.
    btnClose->setGeometry((kClientWidth - 75) / 2, buttonTop, 75, 25);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    btnFocus = new QPushButton(this);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(btnClose->geometry());
    btnFocus->setVisible(false);

    resize(kClientWidth, kClientHeight);
}

void TfrmAbout::SetupForm() {
    FScalable = true;
    FScreenCentred = true;
}

void TfrmAbout::MakeSplash() {
    splash_ = true;
    QPalette palette = Memo1->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    Memo1->setPalette(palette);
    // btnFocus lies at 231, below the 225 high splash, so it counts as visible to Qt and can hold
    // the focus without being seen.
    btnFocus->setVisible(true);
    btnClose->setVisible(false);
    resize(width(), kSplashHeight);
}

void TfrmAbout::Memo1DblClick() {
    if (!host_ || !host_->MainWindowShowing()) return;
    // A block is the whole line as entered, so an address is found even from a wrapped row of it.
    const QString address = AboutLineAddress(Memo1->textCursor().block().text());
    if (!address.isEmpty()) host_->OpenAddress(address);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The position is relative to the viewport, which is what cursorForPosition expects. The
        // caret must move before Memo1DblClick runs, which reads the line from it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The caret goes to the line double-clicked, as the memo's own handling does.
        Memo1->setTextCursor(Memo1->cursorForPosition(mouse->position().toPoint()));
        Memo1DblClick();
        // Swallowing the event keeps the memo from selecting the double-clicked word.
        return true;
    }
    return TProForm<QDialog>::eventFilter(watched, event);
}

void ShowAboutBox(TAboutHost& host, QWidget* owner) {
    // The window lives on the stack, so it is gone on return and the host has to outlast just this
    // call.
    TfrmAbout window(&host, owner);
    window.Loaded();
    RunModal(window);
}
