// The browser link: addresses from text, mail addresses, link runs, file addresses, the
// browser's kind and command line, detection, DDE and starting the browser.
#include "browser/browser_link.h"
#include "platform/file_name_codec.h"
#include "platform/link_text.h"

#include "file_test_helpers.h"
#include "support/seams.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Tests how a piece of text becomes a Web, mail or file address and how that address reaches a
// browser. The text functions are checked with tables of inputs and results. TBrowserLink is
// checked from OpenAddress and ViewFileInBrowser onwards: it finds or takes a browser command,
// tries a DDE conversation when the kind of browser is known, and otherwise starts the program
// with the address as its last argument. LinkFixture and FakeDdeServer stand in for the desktop
// and the browser and record what they are asked, so most of these tests start no real program.
std::string CaseName(const char* label) {
    std::string name;
    // The cast matters because std::isalnum is undefined for a negative char, which a byte above
    // 127 can be.
    for (const char* c = label; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}
auto CaseLabel = [](const auto& info) { return CaseName(info.param.label); };

struct AddressCase {
    // GoogleTest builds the test's name from this, and names must be unique within the suite. Two
    // labels that differ only in punctuation would both get underscores there and clash.
    const char* label;
    QString text;
    QString address; // the result
    bool failed;
};
// GoogleTest finds this through the namespace of AddressCase, so it must stay beside the type.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const AddressCase& row, std::ostream* os) {
    *os << row.label;
}
} // namespace

class AddressCases : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressCases, GivesTheAddress) {
    // The flag starts as the opposite of the wanted result, so a call that leaves it unset fails
    // the test for both outcomes.
    bool failed = !GetParam().failed;
    EXPECT_EQ(AddressFromText(GetParam().text, &failed), GetParam().address);
    EXPECT_EQ(failed, GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressCases,
    ::testing::Values(
        AddressCase{"empty fails", "", "", true},
        AddressCase{"three names two stops and a final stop", "www.example.org.",
                    "http://www.example.org", false},
        AddressCase{"name with a path", "name.tld/page", "http://name.tld/page", false},
        AddressCase{"plain file name fails", "notes.txt", "notes.txt", true},
        AddressCase{"html name typed", "index.htm", "file:///index.htm", false},
        AddressCase{"scheme lower-cased, prefix and bracket dropped", "see FTP://Host/Path)",
                    "ftp://Host/Path", false},
        AddressCase{"anchor with a scheme", "<a href=\"ftp://host/y\">", "ftp://host/y", false},
        AddressCase{"anchor in upper case with blanks", "<A HREF = \"http://x.org/a b\">",
                    "http://x.org/a b", false},
        AddressCase{"anchor with a relative page fails", "<a href=\"page.htm\">",
                    "<a href=\"page.htm\">", true},
        AddressCase{"anchor with a relative web name", "<a href=\"www.x.org/p\">",
                    "http://www.x.org/p", false},
        AddressCase{"trailing punctuation removed", "(http://a.org/x);,.\"]", "http://a.org/x",
                    false},
        AddressCase{"only punctuation fails", ".,;", ".,;", true},
        AddressCase{"scheme needs two characters before it", "a://b", "http://a://b", false},
        AddressCase{"backslash name becomes a file address", "web\\a.htm", "file:///web/a.htm",
                    false},
        AddressCase{"absolute html path", "/home/ann/My page.html",
                    "file:///home/ann/My%20page.html", false},
        AddressCase{"absolute path of another type fails", "/home/ann/notes.txt",
                    "/home/ann/notes.txt", true},
        AddressCase{"one stop without slash is local", "example.org", "example.org", true},
        AddressCase{"shell characters kept", "http://x.org/?a=1&b=$(id);`ls`",
                    "http://x.org/?a=1&b=$(id);`ls`", false}),
    CaseLabel);

TEST(AddressFromText, TenThousandCharactersPassWhole) {
    const QString path = QString(10000, QLatin1Char('a'));
    // Starting from true shows that success clears the flag as well as setting it on failure.
    bool failed = true;
    const QString address = AddressFromText("https://x.org/" + path, &failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(address, "https://x.org/" + path);
}

TEST(MailAddressFromText, TakesTheAddressAroundTheFirstAtSign) {
    // The address grows both ways from the first "@" over letters, digits, dots, dashes,
    // underscores and plus signs, and a full stop at its end is dropped. Only a text without any
    // "@" gives an empty result; a lone "@" still gives "mailto:@".
    const std::vector<std::pair<QString, QString>> rows{
        {"Write to ann@example.org!", "mailto:ann@example.org"},
        {"Write to ann@example.org.", "mailto:ann@example.org"},
        {"<ann.lee@mail.example.org>", "mailto:ann.lee@mail.example.org"},
        {"mail: first-last_x+tag@my-host.org, please", "mailto:first-last_x+tag@my-host.org"},
        {"a@b", "mailto:a@b"},
        {"no address here", ""},
        {"@", "mailto:@"},
        {"x@y and z@w", "mailto:x@y"},
    };
    for (const auto& [text, mail] : rows)
        EXPECT_EQ(MailAddressFromText(text), mail) << text.toStdString();
}

TEST(LinkRun, WidensToTheRunWithoutBlanksQuotesAndTagCharacters) {
    struct Row {
        QString line;
        // The selection to widen, as offsets into the line. The wanted pair is the start of the
        // run and the offset just past its end.
        int start, end;
        int wantStart, wantEnd;
    };
    // In the first row the address begins at 4 and has 14 characters, so its end is 18. An equals
    // sign also stops the run: for "x=y" the offsets 5 and 9 are both cut to 3, and widening to
    // the left stops after the sign, which gives 2 and 3.
    const std::vector<Row> rows{
        {"see http://a.org/x now", 6, 6, 4, 18},
        {"<a href=\"page.htm\">", 10, 12, 9, 17},
        {"word", 0, 0, 0, 4},
        {"", 0, 0, 0, 0},
        {"a b c", 2, 2, 2, 3},
        {"a\tb", 0, 0, 0, 1},
        {"x=y", 5, 9, 2, 3}, // offsets past the end are cut to the line
    };
    for (const Row& r : rows)
        EXPECT_EQ(LinkRun(r.line, r.start, r.end), std::make_pair(r.wantStart, r.wantEnd))
            << r.line.toStdString();
}

TEST(BrowserKind, TheNameInThePathDecidesElseTheKindStays) {
    // The second argument is the kind to fall back on. It is returned when the path holds neither
    // known name, and a known name overrides it.
    EXPECT_EQ(BrowserKindFromPath("C:/Program Files/Netscape/netscape.exe", brUnknown), brNetscape);
    EXPECT_EQ(BrowserKindFromPath("/opt/iexplore", brNetscape), brExplorer);
    EXPECT_EQ(BrowserKindFromPath("/usr/bin/firefox", brExplorer), brExplorer);
    EXPECT_EQ(BrowserKindFromPath("/usr/bin/firefox", brUnknown), brUnknown);
    EXPECT_EQ(BrowserKindFromPath("", brNetscape), brNetscape);
}

TEST(HtmlTypeName, TheExtensionCutToFourLettersHoldsHtm) {
    for (const char* yes : {"a.htm", "a.HTML", "b.shtml", "x.xhtml", "/d.x/p.htm"})
        EXPECT_TRUE(IsHtmlTypeName(yes)) << yes;
    // "a.xxhtm" fails because its extension is cut to "xxht", while "xhtml" is cut to "xhtm" and
    // passes. A dot in a folder name does not make an extension.
    for (const char* no : {"a.txt", "htm", "a.ht", "a.xxhtm", "/dir.htm/file", ""})
        EXPECT_FALSE(IsHtmlTypeName(no)) << no;
}

TEST(FileNameToAddress, IsThePercentEncodedFileUrl) {
    EXPECT_EQ(FileNameToAddress("/tmp/a.htm"), "file:///tmp/a.htm");
    // A bare "#" or "?" would start the fragment or the query of the URL and cut the file name
    // short, so both must be encoded.
    EXPECT_EQ(FileNameToAddress("/tmp/a b#c?.htm"), "file:///tmp/a%20b%23c%3F.htm");
    EXPECT_EQ(FileNameToAddress(QString::fromUtf8("/tmp/Café.htm")), "file:///tmp/Caf%C3%A9.htm");
}

TEST(BrowserCommandLine, SplitsTheCommandAndAppendsTheAddressAsOneArgument) {
    // The address holds blanks, quotes and shell characters on purpose: it must come out as one
    // list element, exactly as it went in.
    const QString address = "http://x.org/a b;rm -rf ~&$(id)|`ls`'\"";
    EXPECT_EQ(BrowserCommandLine("firefox", address), (QStringList{"firefox", address}));
    EXPECT_EQ(BrowserCommandLine("  firefox --new-window  ", address),
              (QStringList{"firefox", "--new-window", address}));
    // Quotes keep the blank inside the program's path and are themselves removed.
    EXPECT_EQ(BrowserCommandLine("\"/opt/My Browser/run\" -x", address),
              (QStringList{"/opt/My Browser/run", "-x", address}));
    // Without a program the list is empty, so that the address does not move into the program's
    // place.
    EXPECT_TRUE(BrowserCommandLine("", address).isEmpty());
    EXPECT_TRUE(BrowserCommandLine("   ", address).isEmpty());

    // A whole command naming an existing program with blanks in its path is that program.
    QTemporaryDir dir;
    const QString program = dir.filePath("My Browser");
    filetest::WriteBytes(program, "#!/bin/sh\n");
    EXPECT_EQ(BrowserCommandLine(program, address), (QStringList{program, address}));
}

namespace {
// A DDE server that records each conversation's requests and answers with a fixed reply.
class FakeDdeServer : public TDdeServer {
public:
    struct Request {
        QString service, topic, item;
    };
    QString reply = "1";
    QStringList services; // offered; empty: all
    std::vector<Request> requests;

    bool Connect(const QString& service, const QString&) override {
        return services.isEmpty() || services.contains(service);
    }
    // Only the request to open an address gets the reply; any other topic gets an empty string. A
    // test that expects no program start therefore also shows that an empty answer to the
    // activation does no harm.
    QString Request(const QString& service, const QString& topic, const QString& item,
                    int timeoutMs) override {
        EXPECT_EQ(timeoutMs, 10000);
        requests.push_back({service, topic, item});
        return topic == "WWW_OpenURL" ? reply : QString();
    }
};

// The server is set for the whole process, so the destructor takes it out again, even when an
// assertion ends the test early. Declare the server before this object: it is then destroyed
// later, and no pointer to a dead server stays behind.
struct ScopedDde {
    explicit ScopedDde(TDdeServer* server) { SetDdeServerForTesting(server); }
    ~ScopedDde() { SetDdeServerForTesting(nullptr); }
};

// A link over settings of its own whose desktop calls are recorded.
struct LinkFixture {
    // The link works on this flag and on the name below directly, so tests can change or read them
    // through the fixture. Members are built in the order they are declared, so both must stay
    // above the link.
    bool useReg = true;
    QString browserName;
    QTemporaryDir settingsDir;
    TBrowserLink link{useReg, browserName, [this] { return settingsDir.path(); }};
    QStringList asked; // files the desktop was asked about
    QString program = "/usr/bin/browser --new";
    // One list for each start: the program first, then its arguments.
    std::vector<QStringList> started;
    bool startWorks = true;

    LinkFixture() {
        link.FindProgram = [this](const QString& file) {
            asked << file;
            // The probe must exist while the desktop is asked about it.
            if (file.endsWith("~.HTM")) {
                EXPECT_TRUE(QFileInfo::exists(file));
            }
            return program;
        };
        link.StartDetached = [this](const QString& p, const QStringList& args) {
            started.push_back(QStringList{p} + args);
            return startWorks;
        };
    }
};
} // namespace

TEST(BrowserDDE, OpenUrlSendsTheRequestAndActivateFollowsExceptForMail) {
    FakeDdeServer server;
    ScopedDde dde(&server);
    LinkFixture f;
    // The kind follows from the name in this path. The flag useReg stays true here, which the link
    // needs before it talks DDE at all.
    f.browserName = "/opt/netscape/netscape";
    f.link.SetBrowserName(f.browserName);
    ASSERT_EQ(f.link.Kind(), brNetscape);

    f.link.OpenAddress("http://a.org/x");
    // The first request opens the address, which is quoted at the head of the item, and the second
    // brings the browser to the front.
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[0].service, "NETSCAPE");
    EXPECT_EQ(server.requests[0].topic, "WWW_OpenURL");
    EXPECT_EQ(server.requests[0].item, "\"http://a.org/x\",,0xFFFFFFFF,0x0,,,,");
    EXPECT_EQ(server.requests[1].topic, "WWW_Activate");
    EXPECT_EQ(server.requests[1].item, "0xFFFFFFFF,0x0");
    EXPECT_TRUE(f.started.empty());

    server.requests.clear();
    // The mixed case shows that the mail scheme is recognised whatever its case. One request is
    // expected, because no activation follows a mail address.
    f.link.OpenAddress("MailTo:ann@example.org");
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].topic, "WWW_OpenURL");
    EXPECT_TRUE(f.started.empty());
}

TEST(BrowserDDE, AnExplorerKindTalksToIExplore) {
    FakeDdeServer server;
    // The server now refuses other service names, so a conversation with the wrong one would leave
    // no request here and the browser would be started instead.
    server.services = {"IExplore"};
    ScopedDde dde(&server);
    LinkFixture f;
    f.link.SetBrowserName("C:/IEXPLORE.EXE");
    f.link.OpenAddress("http://a.org");
    ASSERT_FALSE(server.requests.empty());
    EXPECT_EQ(server.requests[0].service, "IExplore");
    EXPECT_TRUE(f.started.empty());
}

TEST(BrowserDDE, NoReplyStartsTheBrowserInstead) {
    FakeDdeServer server;
    // An empty reply counts as no answer. The activation is then not sent, which is why only one
    // request is recorded before the program is started.
    server.reply.clear();
    ScopedDde dde(&server);
    LinkFixture f;
    f.link.SetBrowserName("/opt/netscape/netscape");
    f.link.OpenAddress("http://a.org");
    ASSERT_EQ(server.requests.size(), 1u);
    ASSERT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.started[0], (QStringList{"/opt/netscape/netscape", "http://a.org"}));
}

TEST(BrowserDDE, NoConversationWithoutTheDesktopsBrowserOrAKnownKind) {
    FakeDdeServer server;
    ScopedDde dde(&server);
    {
        LinkFixture f; // the setting names the browser: no DDE at all
        f.useReg = false;
        f.link.SetBrowserName("/opt/netscape/netscape");
        f.link.OpenAddress("http://a.org");
        EXPECT_TRUE(server.requests.empty());
        EXPECT_EQ(f.started.size(), 1u);
    }
    {
        LinkFixture f; // neither name in the path: the kind stays unknown
        f.link.SetBrowserName("/usr/bin/firefox");
        f.link.OpenAddress("http://a.org");
        EXPECT_TRUE(server.requests.empty());
        EXPECT_EQ(f.started.size(), 1u);
        EXPECT_EQ(f.link.Conversation(), nullptr);
    }
}

TEST(BrowserDetection, AsksAboutAnHtmlFileOrAProbeInTheSettingsFolder) {
    LinkFixture f;
    EXPECT_TRUE(f.link.DetectBrowser("/docs/page.html"));
    EXPECT_EQ(f.asked, QStringList{"/docs/page.html"});
    // The whole command, with its "--new", is kept as the name; it is split only when the browser
    // is started.
    EXPECT_EQ(f.link.BrowserName(), f.program);
    EXPECT_EQ(f.browserName, f.program); // the setting itself

    // A known browser is not looked for again.
    f.asked.clear();
    EXPECT_TRUE(f.link.DetectBrowser("/docs/other.htm"));
    EXPECT_TRUE(f.asked.isEmpty());

    // A new fixture is needed because the first one already knows its browser and would not ask
    // again.
    LinkFixture g;
    const QString probe = QDir(g.settingsDir.path()).filePath("~.HTM");
    EXPECT_TRUE(g.link.DetectBrowser("/docs/notes.txt"));
    EXPECT_EQ(g.asked, QStringList{probe});
    EXPECT_FALSE(QFileInfo::exists(probe)); // made for the question, then removed

    // A probe the user keeps there stays.
    LinkFixture h;
    const QString kept = QDir(h.settingsDir.path()).filePath("~.HTM");
    filetest::WriteBytes(kept, "<p>mine</p>");
    // Without a file name the probe is used as well.
    EXPECT_TRUE(h.link.DetectBrowser(QString()));
    EXPECT_EQ(h.asked, QStringList{kept});
    EXPECT_EQ(filetest::ReadBytes(kept), "<p>mine</p>");
}

TEST(BrowserDetection, NoProgramIsReportedAndNothingStarts) {
    ScopedMessageBoxes boxes;
    LinkFixture f;
    // An empty answer stands for a desktop that has no program for HTML files.
    f.program.clear();
    f.useReg = false;
    f.link.OpenAddress("http://a.org");
    EXPECT_TRUE(f.useReg); // looking for one turns the desktop's associations on
    EXPECT_TRUE(f.started.empty());
    ASSERT_EQ(boxes.Texts(), QStringList{"Error: Could not detect a Web browser!"});
    EXPECT_EQ(boxes.Shown()[0].kind, TMsgKind::Error);
}

TEST(BrowserStart, AFailedStartIsReportedAndTheBrowserForgotten) {
    QTemporaryDir dir;
    // These commands fail in three ways: the program is missing, the path is a folder, and the
    // command cannot be split. StartDetached is not replaced in this test, so the link's own start
    // has to notice the failure.
    const std::vector<std::pair<const char*, QString>> rows{
        {"nothing there", dir.filePath("no-such-browser")},
        {"a folder", dir.path()},
        {"an unclosed quote", "\"/usr/bin/x"},
    };
    for (const auto& [label, command] : rows) {
        ScopedMessageBoxes boxes;
        bool useReg = false;
        QString name = command;
        TBrowserLink link(useReg, name, [&dir] { return dir.path(); });
        link.FindProgram = [](const QString&) { return QString(); };
        link.OpenAddress("http://a.org");
        EXPECT_EQ(boxes.Texts(), QStringList{"Could not execute \"" + command + "\"!"}) << label;
        ASSERT_EQ(boxes.Shown().size(), 1u) << label;
        EXPECT_EQ(boxes.Shown()[0].kind, TMsgKind::Information) << label;
        EXPECT_EQ(boxes.Shown()[0].beep, TMsgBeep::Default) << label;
        // With the name emptied, the next address makes the link look for a browser again instead
        // of repeating the failed command.
        EXPECT_TRUE(name.isEmpty()) << label;
    }
}

TEST(BrowserStart, ARealProgramGetsTheAddressAsItsOnlyArgument) {
    // The real start: a script that writes its arguments, one per line, and exits at once.
    QTemporaryDir dir;
    const QString script = dir.filePath("browser.sh");
    const QString out = dir.filePath("args");
    // The script writes to a second file and renames it at the end. The waiting loop below
    // therefore sees the result only once it is complete, not half written.
    filetest::WriteBytes(script, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' "
                                                "\"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                                     .arg(out)
                                     .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedMessageBoxes boxes;
    bool useReg = false;
    QString name = script + " --flag";
    TBrowserLink link(useReg, name, [&dir] { return dir.path(); });
    // If a shell ever read this address, the touch command would create the file "pwned", and the
    // blank would split the argument in two.
    const QString address = "http://x.org/?q=a b&c=$(touch " + dir.filePath("pwned") + ");`id`";
    link.OpenAddress(address);
    // The program runs on its own after the start, so the test has to wait for its output: at most
    // 1000 rounds of 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !QFileInfo::exists(out); ++i)
        QThread::msleep(10);
    EXPECT_EQ(filetest::ReadBytes(out), "--flag\n" + address.toUtf8() + "\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("pwned")));
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(name, script + " --flag");
}

TEST(BrowserStart, AWordStartingWithADashIsNoAddressAndNeverAnOption) {
    ScopedMessageBoxes boxes;
    LinkFixture f;
    f.useReg = false;
    f.link.SetBrowserName("/usr/bin/browser");
    // As an argument this word would be read by the browser as an option, so it is refused before
    // any start.
    f.link.OpenAddress("--headless");
    EXPECT_TRUE(f.started.empty());
    EXPECT_EQ(boxes.Texts(), QStringList{"Error: \"--headless\" is not an address!"});
    EXPECT_EQ(f.link.BrowserName(), "/usr/bin/browser"); // the browser is not forgotten
}

TEST(ViewFileInBrowser, AMissingFileIsReportedAndAFileGoesAsItsAddress) {
    ScopedMessageBoxes boxes;
    LinkFixture f;
    const QString missing = f.settingsDir.filePath("gone.htm");
    f.link.ViewFileInBrowser(missing);
    EXPECT_EQ(boxes.Texts(), QStringList{"File \"" + missing + "\" not found!"});
    EXPECT_TRUE(f.started.empty());

    // The blank and the "#" must both be encoded, or the browser would look for a different file.
    const QString page = f.settingsDir.filePath("my page#1.htm");
    filetest::WriteBytes(page, "<p>x</p>");
    f.link.ViewFileInBrowser(page);
    ASSERT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.asked, QStringList{page}); // the program that opens HTML files
    // The command found is split at its blank, and the address comes after the command's own
    // argument.
    EXPECT_EQ(f.started[0],
              (QStringList{"/usr/bin/browser", "--new",
                           "file://" + QString::fromLatin1(QUrl::toPercentEncoding(page, "/"))}));
}

// A page whose name is not UTF-8 is found and goes as the address of its bytes.
TEST(ViewFileInBrowser, ANameThatIsNotUtf8GoesAsTheAddressOfItsBytes) {
    ScopedMessageBoxes boxes;
    LinkFixture f;
    // The byte e9 followed by a full stop is not valid UTF-8. The file is made with the system
    // call so that the name on disk has exactly these bytes, whatever encoding Qt uses for names.
    const QByteArray bytes = QFile::encodeName(f.settingsDir.path()) + "/p\xe9.htm";
    const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString page = FileNameFromBytes(bytes);
    f.link.ViewFileInBrowser(page);
    EXPECT_EQ(boxes.Texts(), QStringList{});
    ASSERT_EQ(f.started.size(), 1u);
    // The expected address is built from the raw bytes: the name ends in "p%E9.htm", not in the
    // "%C3%A9" that a character converted to UTF-8 would give.
    EXPECT_EQ(f.started[0].last(), "file://" + QString::fromLatin1(bytes.toPercentEncoding("/")));
    ::unlink(bytes.constData());
}

TEST(ViewFileInBrowser, ANameWithoutAFolderIsTakenInTheCurrentDirectory) {
    LinkFixture f;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f.settingsDir.path()));
    filetest::WriteBytes("here.htm", "x");
    f.link.ViewFileInBrowser("here.htm");
    // The current directory belongs to the whole process. It is put back before the next
    // assertion, which could leave the test early and disturb the tests after it.
    QDir::setCurrent(previous);
    ASSERT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.started[0].last(), FileNameToAddress(f.settingsDir.filePath("here.htm")));
}
