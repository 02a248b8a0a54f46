// Document page: identity, naming, loading, saving and the character-set modes.
#include "app/file_page.h"
#include "framework/wait_cursor.h"

#include "app/file_properties.h"
#include "app/settings.h"
#include "framework/background_work.h"
#include "framework/errors.h"
#include "framework/message_boxes.h"
#include "framework/unique_file_name.h"
#include "platform/file_access.h"
#include "platform/file_age.h"
#include "platform/file_name_codec.h"
#include "platform/file_paths.h"
#include "platform/file_status.h"
#include "platform/safe_file_writer.h"
#include "platform/text_file_format.h"
#include "text/line_operations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {
// The OEM character set is written through Windows-1252 and named so.
QString encodingName(TTextEncoding enc) {
    switch (enc) {
    case TTextEncoding::Windows1252:
    case TTextEncoding::Oem850:
        return QStringLiteral("Windows-1252");
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be:
        return QStringLiteral("UTF-16");
    case TTextEncoding::Utf8:
    case TTextEncoding::Utf8Bom:
        break;
    }
    return QStringLiteral("UTF-8");
}

// What writing a loaded text back would not reproduce: lone CRs become CR LF or LF, mixed breaks
// one style, and bytes UTF-16 cannot read a replacement character.
QString byteChangesOf(TLineEndStyle lineEnds, const TRoundTripLoss& loss) {
    QStringList changes;
    if (lineEnds == TLineEndStyle::Mixed) changes << QStringLiteral("mixed line ends");
    if (lineEnds == TLineEndStyle::Cr) changes << QStringLiteral("line ends of a lone CR");
    if (loss.undecodable) changes << QStringLiteral("bytes that are not valid UTF-16");
    return changes.join(QStringLiteral(" and "));
}
} // namespace

TFilePage::TFilePage(TPageContext* context, QWidget* parent)
    : TPliRichEdit(parent), context_(context) {}

QString TFilePage::DisplayName() const {
    if (!FileName.isEmpty()) return FileName;
    if (Tag == 1) return kNewTemplateName;
    if (UntitledNumber != 0) return QStringLiteral("Untitled.%1").arg(UntitledNumber);
    return QStringLiteral("[No Name]");
}

QString TFilePage::ShortName(int& untitledCounter) {
    if (!FileName.isEmpty()) return ReadableFileName(QFileInfo(FileName).fileName());
    if (Tag == 1) return kNewTemplateName;
    if (UntitledNumber == 0) UntitledNumber = ++untitledCounter;
    return QStringLiteral("Untitled.%1").arg(UntitledNumber);
}

int TFilePage::readFile(const QString& name) {
    // Opened by the name's exact bytes: Qt's own name encoding would lose those that are not
    // UTF-8 and open another file, or none.
    QFile file;
    QString why;
    if (!OpenFileForReading(file, name, &why))
        throw EProgramError(QStringLiteral("Cannot open file \"%1\". %2").arg(name, why));
    const QString shown = ReadableFileName(name);
    if (!AsciiText) {
        const int result = LoadFromDevice(file, shown);
        Encoding = LoadedEncoding();
        return result;
    }
    // An OEM file's bytes are single characters even where they happen to form UTF-8. The page
    // keeps Windows-1252 as its encoding: the OEM mode is AsciiText on top of it.
    const int result = LoadFromDevice(file, shown, TTextEncoding::Oem850);
    Encoding = TTextEncoding::Windows1252;
    return result;
}

bool TFilePage::LoadPage(const QString& name) {
    if (name.isEmpty()) return false;
    const int status = FileStatus(name);
    if (status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(name, status));
        ShowError(QStringLiteral("Error: Cannot open \"") + name + QStringLiteral("\"!"));
        return false;
    }
    bool loaded = false;
    {
        TWaitCursor wait;
        SetLoading(true);
        SetUpdating(true);
        try {
            FileDate = FileAge(name);
            LoadedFile = FileIdentityOf(name);
            LoadedVersion = FileVersionOf(name);
            const int result = readFile(name);
            Incomplete = result >= 2;
            LoadCancelled = result == 3;
            ByteChanges = byteChangesOf(LoadedLineEnds(), LoadedLoss());
            loaded = true;
        } catch (const std::exception& e) {
            // The file went away or became unreadable after the status test.
            ReportError(e);
        }
        SetUpdating(false);
        SetModified(false);
        SetLoading(false);
    }
    FileName = name;
    IsBlank = false;
    return loaded;
}

bool TFilePage::SavePageText(const QString& name, bool whole) {
    const QString target = name.isEmpty() ? FileName : name;
    const int status = FileStatus(target);
    if (status != FileStatusCode::NotFound && status != FileStatusCode::CanOpen) {
        ShowError(FileStatusMessage(target, status));
        return false;
    }
    if (status == FileStatusCode::CanOpen && HasAttribute(target, FileAttr::ReadOnly)) {
        ShowMessageBox(QStringLiteral("Error: \"") + target +
                           QStringLiteral("\" is marked as ReadOnly!"),
                       TMsgKind::Information, mbOK);
        return false;
    }
    if (Incomplete && whole && !FileName.isEmpty() && SameFileName(target, FileName)) {
        // Only a part of the file is in the page: writing it back would cut the file short.
        ShowError(QStringLiteral("Error: Cannot save \"%1\": the document was not loaded "
                                 "completely, and saving it would cut the file short.")
                      .arg(target));
        return false;
    }
    if (whole && !FileName.isEmpty() && SameFileName(target, FileName) && LoadedVersion.Known()) {
        const TFileVersion now = FileVersionOf(target);
        // A link put in the file's place is refused by the writer itself, with its own message.
        const bool plantedLink = IsSymbolicLink(target) && now.Identity != LoadedFile;
        if (now.Known() && now != LoadedVersion && !plantedLink &&
            !AskYesNoDefaultNo(QStringLiteral("\"") + target +
                                   QStringLiteral("\" was changed by another application since "
                                                  "it was loaded!\r\nOverwrite it with this "
                                                  "document?"),
                               true))
            return false;
    }
    if (whole && !ByteChanges.isEmpty() && !FileName.isEmpty() && SameFileName(target, FileName)) {
        if (!AskYesNoDefaultNo(QStringLiteral("\"%1\" has %2: saving it will write them "
                                              "differently.\r\nSave it anyway?")
                                   .arg(target, ByteChanges),
                               true))
            return false;
        ByteChanges.clear(); // asked once
    }
    TWaitCursor wait;
    TTextFileFormat format = SaveFormat();
    const bool wasModified = Modified();
    TWriteOutcome outcome = TWriteOutcome::NotUtf8;
    // A UTF-8 document is written from the editor's own bytes: no copy through UTF-16 of what
    // may be hundreds of megabytes.
    if (whole &&
        (format.encoding == TTextEncoding::Utf8 || format.encoding == TTextEncoding::Utf8Bom))
        outcome = WriteInBackground(target, format, std::nullopt);
    if (outcome == TWriteOutcome::NotUtf8) {
        TEncodedTextFile encoded = EncodeTextFile(whole ? Text() : SelText(), format);
        if (!encoded.Ok() && format.encoding == TTextEncoding::Windows1252) {
            // Not a dead end: UTF-8 holds every character.
            if (!AskYesNo(QStringLiteral("The character \"%1\" in line %2 cannot be written in "
                                         "Windows-1252, the character set of \"%3\".\r\nSave the "
                                         "document as UTF-8 instead?")
                              .arg(encoded.error->character)
                              .arg(encoded.error->line)
                              .arg(target),
                          true))
                return false;
            format.encoding = TTextEncoding::Utf8;
            encoded = EncodeTextFile(whole ? Text() : SelText(), format);
            if (whole) Encoding = TTextEncoding::Utf8;
        }
        if (!encoded.Ok()) {
            ShowError(QStringLiteral("Error: Cannot save \"%1\": the character \"%2\" in line %3 "
                                     "cannot be written in %4. Nothing was written.")
                          .arg(target, encoded.error->character)
                          .arg(encoded.error->line)
                          .arg(encodingName(format.encoding)));
            return false;
        }
        outcome = WriteInBackground(target, format, std::move(encoded.bytes));
    }
    if (outcome != TWriteOutcome::Saved && outcome != TWriteOutcome::SavedAfterChange) return false;
    if (whole) {
        // A change that came while the text was written is not in the file.
        if (outcome == TWriteOutcome::Saved) {
            // With many undo levels the history outlives a save, as the user expects.
            if (wasModified && !ManyUndoLevels()) ClearUndo();
            SetModified(false);
        }
        UntitledNumber = 0;
        FileName = target;
        FileDate = FileAge(target);
        LoadedFile = FileIdentityOf(target);
        LoadedVersion = FileVersionOf(target);
    }
    return true;
}

// The write runs on a worker thread while the window repaints: keys and clicks wait, and so
// does outside work (TDeferredActions). The editor's own bytes are held unchanged meanwhile and
// checked and encoded on the worker. Cancel stops the write with the file as it was.
TFilePage::TWriteOutcome TFilePage::WriteInBackground(const QString& target,
                                                      const TTextFileFormat& format,
                                                      std::optional<QByteArray> bytes) {
    struct TSave {
        QByteArray bytes;
        bool own = false; // bytes given; else the held text is encoded
        std::array<QByteArrayView, 2> held;
        std::vector<QByteArray> encoded; // the held pieces as the file has them
        TTextFileFormat format;
        QString target;
        TSafeWriteOptions options;
        bool backup = false;
        bool notUtf8 = false;
        bool saved = false;
        QString error;
    };
    auto save = std::make_shared<TSave>();
    std::unique_ptr<TTextHold> hold;
    if (bytes) {
        save->bytes = std::move(*bytes);
        save->own = true;
    } else {
        hold = HoldText();
        save->held = hold->Pieces();
    }
    save->format = format;
    save->target = target;
    if (target == FileName) save->options.Loaded = LoadedFile;
    save->backup = context_ && context_->Settings && context_->Settings->MakeBackups;
    const QPointer<TFilePage> alive(this);
    bool changedMeanwhile = false;
    const QMetaObject::Connection watch = connect(this, &TPliRichEdit::OnChange, this,
                                                  [&changedMeanwhile] { changedMeanwhile = true; });
    bool ended = false;
    {
        TBackgroundWork work(QStringLiteral("Saving \"%1\" ...").arg(target), window());
        ended = work.Run(
            [save](TWorkControl& control) {
                std::vector<QByteArrayView> pieces;
                if (save->own) {
                    pieces.push_back(save->bytes);
                } else {
                    for (size_t i = 0; i < save->held.size(); ++i) {
                        if (i > 0 && save->held[i].isEmpty()) break;
                        TTextFileFormat format = save->format;
                        if (i > 0) format.encoding = TTextEncoding::Utf8; // one mark, at the start
                        std::optional<QByteArray> encoded =
                            EncodeUtf8TextFile(save->held[i], format);
                        if (!encoded) {
                            save->notUtf8 = true;
                            return;
                        }
                        save->encoded.push_back(std::move(*encoded));
                    }
                    for (const QByteArray& piece : save->encoded)
                        pieces.push_back(piece);
                }
                if (save->backup) MakeBackup(save->target);
                save->options.Progress = [&control](qint64 written, qint64 total) {
                    control.SetProgress(int(written * 1000 / std::max<qint64>(total, 1)));
                    return !control.Cancelled();
                };
                save->saved = WriteFileSafely(save->target, pieces, &save->error, save->options);
                save->options.Progress = nullptr;
                save->bytes = QByteArray();
                save->encoded.clear();
            },
            TBackgroundWork::TAfterCancel::WaitForWork);
    }
    hold.reset();
    if (!alive) return TWriteOutcome::Failed;
    disconnect(watch);
    if (save->saved)
        return changedMeanwhile ? TWriteOutcome::SavedAfterChange : TWriteOutcome::Saved;
    if (save->notUtf8 && ended) return TWriteOutcome::NotUtf8;
    // A cancelled save leaves the file as it was and needs no message.
    if (!ended) return TWriteOutcome::Cancelled;
    ShowError(QStringLiteral("Error: ") + save->error);
    return TWriteOutcome::Failed;
}

TTextFileFormat TFilePage::SaveFormat() const {
    TTextFileFormat format;
    format.encoding = AsciiText ? TTextEncoding::Oem850 : Encoding;
    format.lineEnds = UnixFormat == 1 ? TLineEndStyle::Lf : TLineEndStyle::CrLf;
    return format;
}

void TFilePage::ResetPage() {
    SetLoading(true);
    SetUpdating(true);
    FileName.clear();
    ByteChanges.clear();
    LoadedFile = {};
    LoadedVersion = {};
    const bool ro = ReadOnly();
    SetReadOnly(false);
    SetText(QString());
    SetReadOnly(ro);
    SetUpdating(false);
    SetModified(false);
    SetLoading(false);
    IsBlank = true;
    Tag = 0;
    Encoding = TTextEncoding::Utf8;
}

void TFilePage::ApplyProperties(const TFilePropRec& record) {
    AsciiText = record.AsciiText;
    UnixFormat = record.UnixFormat;
    SetWordWrap(record.WordWrap);
    QString tabs = record.TabText;
    tabs.replace(QLatin1Char('/'), QLatin1Char(';'));
    SetTabSettings(tabs);
    SetUseDefaultFont(record.UseDefaults);
    if (!record.UseDefaults)
        SetFontOfPage(record.FontName, record.FontSize, record.Bold, record.Italic);
}

// The switch between the character sets reads the same bytes again in the other one: the text
// as the file would hold it now (the loaded bytes where nothing was edited), decoded in the DOS
// set, or, coming back, with the usual detection. False when the text cannot be written in the
// character set it is in (then nothing changes).
bool TFilePage::convertText(bool toAscii) {
    TTextFileFormat current;
    current.encoding = toAscii ? Encoding : TTextEncoding::Oem850;
    current.lineEnds = TLineEndStyle::CrLf; // the editor's own breaks: the decoder keeps them
    const TEncodedTextFile bytes = EncodeTextFile(Text(), current);
    if (!bytes.Ok()) {
        ShowError(QStringLiteral("Error: Cannot convert the text: the character \"%1\" in line "
                                 "%2 cannot be written in %3.")
                      .arg(bytes.error->character)
                      .arg(bytes.error->line)
                      .arg(encodingName(current.encoding)));
        return false;
    }
    const TDecodedTextFile decoded =
        DecodeTextFile(bytes.bytes, toAscii ? std::optional(TTextEncoding::Oem850) : std::nullopt);
    Encoding = toAscii ? TTextEncoding::Windows1252 : decoded.encoding;
    int start = 0, length = 0;
    GetSel(start, length);
    SetUpdating(true);
    const bool ro = ReadOnly();
    SetReadOnly(false);
    SetText(decoded.text);
    SetReadOnly(ro);
    SetUpdating(false);
    SetSel(start, length);
    return true;
}

void TFilePage::SetAsciiText(bool on) {
    if (on != AsciiText) ToggleAsciiText();
}

void TFilePage::ToggleAsciiText() {
    const bool wasModified = Modified();
    const bool wasLoading = Loading();
    if (!wasModified)
        SetLoading(true); // the same bytes read in the other character set: not an edit
    if (!convertText(!AsciiText)) {
        SetLoading(wasLoading);
        return;
    }
    AsciiText = !AsciiText;
    if (!wasModified) {
        SetModified(true);
        ClearUndo();
        SetLoading(wasLoading);
        Q_EMIT OnChange(this);
    }
}

void TFilePage::SetWordWrap(bool on) {
    WrapChanging = true;
    ChangeWordWrap(on);
    WrapChanging = false;
    if (context_ && context_->Settings && context_->Settings->AutoRefresh) viewport()->update();
}

void TFilePage::SetUseDefaultFont(bool on) {
    if (UseDefaultFont == on) return;
    UseDefaultFont = on;
    if (on && parentWidget()) setFont(parentWidget()->font());
}

void TFilePage::SetFontOfPage(const QString& name, int size, bool bold, bool italic) {
    QFont f = font();
    if (!name.isEmpty() && name != f.family()) f.setFamily(name);
    if (size != 0 && size != f.pointSize()) f.setPointSize(size);
    f.setBold(bold);
    f.setItalic(italic);
    setFont(f);
}

void TFilePage::SetPageColors(const QColor& page, const QColor& text) {
    if (PaperColor() != page) SetPaperColor(page);
    if (FontColor() != text) SetFontColor(text);
}

void TFilePage::InsertText(const QString& text) {
    TWaitCursor wait;
    SetUpdating(true);
    SetSelText(text);
    SetUpdating(false);
}

QString TFilePage::TempCopyName(const QString& defaultExtension) {
    // A saved document is shown from its own file; an untitled one always needs a copy.
    if (!Modified() && !FileName.isEmpty()) return FileName;
    QString dir = ExtractDir(FileName);
    if (dir.isEmpty()) dir = CurrentFolder();
    // Beside the document, so its relative links work; else where the user may write.
    if (DriveNotWritable(dir)) dir = QDir::tempPath();
    QString ext = FileName.isEmpty() ? defaultExtension : ExtNoDot(FileName);
    if (ext.isEmpty())
        ext =
            context_ && context_->Settings ? context_->Settings->FileBoxExt : QStringLiteral("txt");
    QString name;
    int counter = 0;
    UniqueFileName(dir, QStringLiteral("qrm~%d.") + ext, 4, name, counter);
    // The bytes a save would write (encoding, OEM mode, line ends); UTF-8 when the encoding
    // cannot hold the text.
    TTextFileFormat format = SaveFormat();
    TEncodedTextFile encoded = EncodeTextFile(Text(), format);
    if (!encoded.Ok()) {
        format.encoding = TTextEncoding::Utf8;
        encoded = EncodeTextFile(Text(), format);
    }
    QString error;
    if (!WriteFileSafely(name, encoded.bytes, &error)) {
        ShowError(QStringLiteral("Error: ") + error);
        return QString();
    }
    if (context_) context_->TempFiles << name;
    return name;
}

void TFilePage::DoEdited() {
    TPliRichEdit::DoEdited();
    IsBlank = false;
}
