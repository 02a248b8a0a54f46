// The real program prints pages 3 and 4 of a six-page document through the system's print path:
// a private print server (CUPS) started by the test, whose default printer is the cups-pdf
// virtual printer; pdftotext reads back what that printer wrote.
#include "print_helpers.h"

#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <pwd.h>
#include <unistd.h>

using namespace e2e;

namespace {

// A CUPS server of its own: configuration, spool and socket in a temporary folder, stopped
// (and its printer's output removed) when the object goes.
class PrintServer {
public:
    PrintServer() {
        const QString d = dir_.path();
        for (const char* sub : {"etc", "spool/tmp", "cache", "log", "run"})
            QDir(d).mkpath(sub);
        socket_ = d + "/run/cups.sock";
        WriteFile(d + "/etc/cupsd.conf",
                  ("Listen " + socket_ +
                   "\nLogLevel warn\nBrowsing No\nDefaultAuthType None\nPreserveJobFiles Yes\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                   "  </Limit>\n</Policy>\n")
                      .toUtf8());
        WriteFile(d + "/etc/cups-files.conf",
                  QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                 "StateDir %1/run\nTempDir %1/spool/tmp\n"
                                 "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                 "PageLog %1/log/page_log\nSystemGroup root\n")
                      .arg(d)
                      .toUtf8());
        // The spool is written by the server's own user.
        QProcess::execute("chown", {"-R", "root:lp", d + "/spool", d + "/cache"});
        QFile::setPermissions(d, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeOther);
        QProcess::execute("chmod", {"1770", d + "/spool"});
        server_.setProgram(QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"}));
        server_.setArguments({"-f", "-c", d + "/etc/cupsd.conf", "-s", d + "/etc/cups-files.conf"});
        server_.setProcessChannelMode(QProcess::ForwardedChannels);
        server_.start();
        started_ = server_.waitForStarted(10000) &&
                   ProgramRunner::WaitFor([&] { return QFileInfo::exists(socket_); }, 20000);
        const struct passwd* pw = getpwuid(getuid());
        output_ = QString::fromLocal8Bit(pw ? pw->pw_dir : "/root") + "/PDF";
        before_ = QDir(output_).entryList(QDir::Files);
    }
    ~PrintServer() {
        for (const QString& f : NewFiles())
            QFile::remove(output_ + "/" + f);
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
        server_.waitForFinished(5000);
    }
    bool Started() const { return started_; }
    QString Socket() const { return socket_; }
    // Runs a CUPS client program against this server; true when it exited with 0.
    bool Client(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("CUPS_SERVER", socket_);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/bin"}), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }
    // PDF files the virtual printer wrote since the server started.
    QStringList NewFiles() const {
        QStringList files;
        for (const QString& f : QDir(output_).entryList(QDir::Files))
            if (!before_.contains(f)) files << f;
        return files;
    }
    QString Output() const { return output_; }
    // The documents of the jobs the server received, as the program sent them.
    QStringList JobDocuments() const {
        QStringList files;
        for (const QString& f : QDir(dir_.path() + "/spool").entryList({"d*"}, QDir::Files))
            files << dir_.path() + "/spool/" + f;
        return files;
    }

private:
    QTemporaryDir dir_{QDir::tempPath() + "/qps-XXXXXX"}; // short: a socket path is limited
    QProcess server_;
    QString socket_;
    QString output_;
    QStringList before_;
    bool started_ = false;
};

} // namespace

// Each test has a server of its own whose default printer is the virtual one.
class PrintServerTest : public e2e::Test {
protected:
    void SetUp() override {
        e2e::Test::SetUp();
        if (IsSkipped()) return;
        if (geteuid() != 0) GTEST_SKIP() << "the print server and its virtual printer need root";
        ASSERT_FALSE(QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"}).isEmpty())
            << "cups-daemon is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(QFileInfo::exists("/usr/lib/cups/backend/cups-pdf"))
            << "printer-driver-cups-pdf is not installed (scripts/deps.sh installs it)";
        server_ = std::make_unique<PrintServer>();
        ASSERT_TRUE(server_->Started());
        const QString queue = QStringLiteral("QuilloryTest%1").arg(getpid());
        ASSERT_TRUE(server_->Client("lpadmin", {"-p", queue, "-v", "cups-pdf:/", "-m",
                                                "lsb/usr/cups-pdf/CUPS-PDF_opt.ppd", "-E"}));
        ASSERT_TRUE(server_->Client("lpadmin", {"-d", queue}));
        qputenv("CUPS_SERVER", server_->Socket().toLocal8Bit());
        qunsetenv("QUILLORY_PRINT_TO_PDF");
    }
    void TearDown() override {
        qunsetenv("CUPS_SERVER");
        server_.reset();
        e2e::Test::TearDown();
    }
    std::unique_ptr<PrintServer> server_;
};

TEST_F(PrintServerTest, PagesThreeAndFourReachTheSystemPrinter) {
    const PrintServer& server = *server_;
    const QString doc = WriteFile(runner.Home() + "/docs/six.txt", SixPages());
    WriteFile(runner.SettingsFile(),
              SettingsWithOptions("") + "[Printing]\r\nPageHeader=2\r\nPageNumbers=5\r\n");
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+p"});
    const QString dialog = WaitForDialog(runner, "Print [");
    ASSERT_FALSE(dialog.isEmpty());
    runner.Keys(dialog, {"alt+f", "ctrl+a", "3", "alt+o", "4", "Return"});

    // The printer writes its file once the job has gone through the server's filters.
    QString pdf;
    ASSERT_TRUE(ProgramRunner::WaitFor(
        [&] {
            const QStringList files = server.NewFiles();
            if (files.isEmpty()) return false;
            pdf = server.Output() + "/" + files.first();
            const qint64 size = QFileInfo(pdf).size();
            QThread::msleep(300);
            return size > 0 && size == QFileInfo(pdf).size();
        },
        90000))
        << "no output in " << server.Output().toStdString();
    // The virtual printer re-renders the text with fonts whose letters pdftotext cannot read
    // back, so its output shows the page count; the job as the server received it shows the text.
    EXPECT_EQ(PdfPages(pdf).size(), 2);
    const QStringList jobs = server.JobDocuments();
    ASSERT_EQ(jobs.size(), 1);
    const QStringList pages = PdfPages(jobs[0]);
    ASSERT_EQ(pages.size(), 2) << pages.join("\n----\n").toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 line 1").arg(i + 3)))
            << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("page %1 line 3").arg(i + 3)));
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Page %1").arg(i + 3)));
        EXPECT_TRUE(pages[i].contains(doc)) << pages[i].toStdString();
    }
    EXPECT_EQ(runner.Boxes(), QStringList{}); // a real printer: nobody is told about a file
    EXPECT_FALSE(QFileInfo::exists(runner.Home() + "/docs/six.pdf"));
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}

TEST_F(PrintServerTest, WithAPrinterTheDialogStillOffersAPdfFile) {
    const PrintServer& server = *server_;
    const QString doc = WriteFile(runner.Home() + "/docs/six.txt", SixPages());
    WriteFile(runner.SettingsFile(), SettingsWithOptions("") + "[Printing]\r\nPageNumbers=5\r\n");
    QProcess& program = runner.Start({doc});
    const QString window = runner.WaitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    runner.Keys(window, {"ctrl+p"});
    const QString dialog = WaitForDialog(runner, "Print [");
    ASSERT_FALSE(dialog.isEmpty());
    runner.Keys(dialog, {"alt+d", "Return"});
    const QString pdf = runner.Home() + "/docs/six.pdf";
    ASSERT_EQ(runner.WaitForBox(0, 30000), "The document was printed to \"" + pdf + "\".");
    runner.AnswerBox({"Return"});
    EXPECT_EQ(PdfPages(pdf).size(), 6);
    EXPECT_TRUE(server.JobDocuments().isEmpty()); // nothing went to the printer
    runner.Keys(window, {"alt+f", "x"});
    EXPECT_TRUE(ProgramRunner::WaitForExit(program));
}
