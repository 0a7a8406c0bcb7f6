// The links over real local sockets, offscreen: other programs send the
// main window execute commands, several at once, and another program's
// item feeds a hot link into a plot window. The load cases use raw
// sockets, whose unread bytes stay in the kernel, so that what grows in
// this process is what the program holds for its peers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "platform/link_frames.h"
#include "workbench/links.h"
#include "platform/link_folder.h"
#include "platform/qt/qt_link.h"
#include "support/gui_fixture.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

long RssKib() {
  std::ifstream in("/proc/self/status");
  std::string key;
  long value = 0;
  while (in >> key) {
    if (key == "VmRSS:") {
      in >> value;
      return value;
    }
    in.ignore(1 << 12, '\n');
  }
  return 0;
}

// A client on a plain socket, never blocking.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    path.copy(a.sun_path, sizeof a.sun_path - 1);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { Close(); }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool connected() const { return connected_; }
  // Writes what the socket takes now; the rest stays for Flush.
  void Send(const std::string& bytes) {
    out_ += bytes;
    Flush();
  }
  void Flush() {
    while (!out_.empty()) {
      ssize_t n = write(fd_, out_.data(), out_.size());
      if (n <= 0) return;
      out_.erase(0, static_cast<size_t>(n));
    }
  }
  size_t unsent() const { return out_.size(); }
  // Reads what has come; false once the other end closed.
  bool Poll() {
    Flush();
    char buffer[1 << 14];
    for (;;) {
      ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        reader_.Feed(std::string_view(buffer, static_cast<size_t>(n)));
        continue;
      }
      if (n == 0) closed_ = true;
      break;
    }
    LinkMessage m;
    while (reader_.Next(m) == LinkMessageReader::Result::Message) answers.push_back(m);
    return !closed_;
  }
  bool closed() const { return closed_; }
  std::vector<LinkMessage> answers;

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string out_;
  LinkMessageReader reader_;
};

class LinkSocketTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    CreateMainWindow();
    ResetLinks();
    transport = std::make_unique<QtLinkTransport>();
    ConnectLinkTransport(transport.get());
    LoadRequest.fileType = "Vantorel";
  }
  void TearDown() override {
    InstallLinkTransport(nullptr);
    transport.reset();
    ResetLinks();
    GuiTest::TearDown();
  }
  // A name of this run only, so that parallel runs never meet.
  static std::string Unique(const char* base) { return base + std::to_string(getpid()); }
  void Serve() {
    AppState.ddeTopic = Unique("rig");
    std::string error;
    ASSERT_TRUE(StartLinkSource(error)) << error;
    path = transport->sourceName().toStdString();
  }
  // Reads one whole message from `socket`.
  static bool Receive(QLocalSocket& socket, LinkMessageReader& reader, LinkMessage& m) {
    return WaitFor([&] {
      if (socket.bytesAvailable() > 0) {
        QByteArray b = socket.readAll();
        reader.Feed(std::string_view(b.constData(), static_cast<size_t>(b.size())));
      }
      return reader.Next(m) == LinkMessageReader::Result::Message;
    });
  }
  static void Send(QLocalSocket& socket, const std::string& bytes) {
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket.flush();
  }
  std::unique_ptr<QtLinkTransport> transport;
  std::string path;
};

TEST_F(LinkSocketTest, TheSocketLivesInAFolderOfThisUserOnly) {
  Serve();
  std::string error;
  const std::string folder = LinkFolder(error);
  ASSERT_FALSE(folder.empty()) << error;
  EXPECT_EQ(folder, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/vantorel");
  EXPECT_EQ(path, folder + "/" + LinkSocketName("Vantorel|" + AppState.ddeTopic, getuid()));
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);

  // A second program of the same topic is told the name is taken.
  QtLinkTransport other;
  EXPECT_FALSE(other.StartSource("Vantorel|" + AppState.ddeTopic, error));
  EXPECT_EQ(error, "Another program serves the link topic Vantorel|" + AppState.ddeTopic);

  // Without a usable runtime folder: a folder of this user under the
  // temporary folder; one that another user made first, or that is open
  // to others and not ours, is refused.
  const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string tmp = (TempDir() / "tmp").string();
  mkdir(tmp.c_str(), 0755);
  setenv("TMPDIR", tmp.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  std::string fallback = LinkFolder(error);
  EXPECT_EQ(fallback, tmp + "/vantorel-" + std::to_string(getuid()));
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod(fallback.c_str(), 0777);  // opened by mistake: closed again
  EXPECT_EQ(LinkFolder(error), fallback);
  ASSERT_EQ(lstat(fallback.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  rmdir(fallback.c_str());
  ASSERT_EQ(symlink("/", fallback.c_str()), 0);  // a link planted in its place
  EXPECT_EQ(LinkFolder(error), "");
  EXPECT_EQ(error, "The link folder " + fallback + " is not a folder");
  unlink(fallback.c_str());
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  unsetenv("TMPDIR");
}

TEST_F(LinkSocketTest, ConversationsAtOnceGetTheirAnswers) {
  Serve();
  QLocalSocket client, second;
  client.connectToServer(QString::fromStdString(path));
  ASSERT_TRUE(client.waitForConnected(2000));
  ASSERT_TRUE(WaitFor([] { return LinkState == 2; }));
  EXPECT_FALSE(main->action("mnuDataPasteLink")->isEnabled());
  // A second program meanwhile has its own conversation.
  second.connectToServer(QString::fromStdString(path));
  ASSERT_TRUE(second.waitForConnected(2000));

  LinkMessageReader reader, secondReader;
  LinkMessage answer;
  Send(second, EncodeLinkMessage(LinkKind::Exec, "comment=From the second\n"));
  ASSERT_TRUE(Receive(second, secondReader, answer));
  EXPECT_EQ(answer.kind, LinkKind::Ack);
  EXPECT_EQ(AppState.comment, "From the second");
  Send(client, EncodeLinkMessage(LinkKind::Exec, "comment=Over the socket\nnonsense=1"));
  ASSERT_TRUE(Receive(client, reader, answer));
  EXPECT_EQ(answer.kind, LinkKind::Nack);
  EXPECT_EQ(answer.text, "Unrecognized data header keyword. File type: Vantorel\n'nonsense=1'\nContinue anyway ?");
  EXPECT_EQ(AppState.comment, "Over the socket");
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(platform->status, "DDE command complete");

  // A window that is not open is no item.
  Send(client, EncodeLinkMessage(LinkKind::Advise, "w5"));
  ASSERT_TRUE(Receive(client, reader, answer));
  EXPECT_EQ(answer.kind, LinkKind::Nack);
  EXPECT_EQ(answer.text, "No open window is named 'w5' (items are w1 .. w12).");

  client.disconnectFromServer();
  second.disconnectFromServer();
  ASSERT_TRUE(WaitFor([] { return LinkState == 0; }));
  EXPECT_EQ(platform->status, "DDE Source Connection closed");
  EXPECT_TRUE(Commands.pasteLinkEnabled);
}

TEST_F(LinkSocketTest, AnotherProgramsItemFeedsAHotLink) {
  const std::string topic = "Calc|" + Unique("Book");
  std::string error;
  QString name = QString::fromStdString(LinkSocketPath(topic, error));
  QLocalServer source;
  source.setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(name);
  ASSERT_TRUE(source.listen(name));

  // The user copied the range in the other program.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLinkMimeType), QByteArray::fromStdString(topic + "!R1C1:R2C2"));
  QGuiApplication::clipboard()->setMimeData(data);
  CmdPasteLink();
  EXPECT_EQ(DDEData.linkTopic, topic);
  EXPECT_EQ(DDEData.linkItem, "R1C1:R2C2");

  ASSERT_TRUE(WaitFor([&] { return source.hasPendingConnections(); }));
  QLocalSocket* peer = source.nextPendingConnection();
  LinkMessageReader reader;
  LinkMessage advise;
  ASSERT_TRUE(Receive(*peer, reader, advise));
  EXPECT_EQ(advise.kind, LinkKind::Advise);
  EXPECT_EQ(advise.text, "R1C1:R2C2");
  Send(*peer, EncodeLinkMessage(LinkKind::Ack) + EncodeLinkMessage(LinkKind::Data, "0\t1\n1\t2\n"));
  ASSERT_TRUE(WaitFor([] { return PasteLinkChecked && SlotInUse(1); }));
  EXPECT_EQ(WindowTable[1].numSamples, 2);
  EXPECT_EQ(main->PlotCaption(1).substr(main->PlotCaption(1).size() - 6), " (DDE)");

  // Updates replace the window's data; of two quick ones the last counts.
  Send(*peer, EncodeLinkMessage(LinkKind::Data, "0\t3\n1\t4\n") + EncodeLinkMessage(LinkKind::Data, "0\t5\n1\t6\n2\t7\n"));
  ASSERT_TRUE(WaitFor([] { return WindowTable[1].numSamples == 3; }));
  EXPECT_FLOAT_EQ(SlotSamples[1].at(3, 1), 7.0f);
  EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

  // The other program ends the link.
  peer->disconnectFromServer();
  ASSERT_TRUE(WaitFor([] { return !PasteLinkChecked; }));
  EXPECT_EQ(platform->status, " DDE Destination Connection closed");
  EXPECT_EQ(main->PlotCaption(1).find("(DDE)"), std::string::npos);
  EXPECT_TRUE(SlotInUse(1));
}

TEST_F(LinkSocketTest, PasteLinkToATopicNobodyServesSaysSo) {
  const std::string topic = "Calc|" + Unique("Nobody");
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLinkMimeType), QByteArray::fromStdString(topic + "!A1"));
  QGuiApplication::clipboard()->setMimeData(data);
  CmdPasteLink();
  EXPECT_FALSE(PasteLinkChecked);
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_TRUE(platform->boxes.empty());
  EXPECT_EQ(platform->status, " No program serves the link topic " + topic);
}

TEST_F(LinkSocketTest, CopyLinkOffersTheCurrentWindowOnBothClipboards) {
  AppState.ddeTopic = Unique("copy");
  WindowTable[2].dataSetName = "two";
  CurrentWindow = 2;
  Commands.windowCommands = true;
  main->CommandsChanged();
  QAction* copy = main->action("mnuDataCopyLink");
  ASSERT_TRUE(copy && copy->isEnabled());
  copy->trigger();
  const std::string link = "Vantorel|" + AppState.ddeTopic + "!w2";
  EXPECT_EQ(platform->status, " Link to window 2 copied: " + link);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_EQ(data->data(QString::fromLatin1(kLinkMimeType)).toStdString(), link);
  std::string offered;
  int64_t ms = 0;
  ASSERT_TRUE(ReadLinkClipboard(offered, ms));
  EXPECT_EQ(offered, link);
  EXPECT_EQ(transport->ClipboardLink(), link);
  // A link offered later through the file ("vantorel-link copy") wins.
  usleep(20000);
  std::string error;
  ASSERT_TRUE(WriteLinkClipboard("VantorelLink|data", error)) << error;
  EXPECT_EQ(transport->ClipboardLink(), "VantorelLink|data");
}

// --- Load ---------------------------------------------------------------

TEST_F(LinkSocketTest, TwentyClientsOfAHundredCommandsAreAllAnswered) {
  Serve();
  const long before = RssKib();
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int c = 0; c < 20; ++c) {
      clients.push_back(std::make_unique<RawClient>(path));
      ASSERT_TRUE(clients.back()->connected());
      std::string batch;
      for (int k = 0; k < 100; ++k)
        batch += EncodeLinkMessage(LinkKind::Exec, k % 10 == 9 ? "nonsense" : "date=" + std::to_string(k));
      clients.back()->Send(batch);
    }
    // Each leaves once it has all its answers, letting a waiting one in.
    ASSERT_TRUE(WaitFor(
        [&] {
          bool all = true;
          for (auto& c : clients) {
            if (c->answers.size() < 100) c->Poll();
            if (c->answers.size() == 100) c->Close();
            all = all && c->answers.size() == 100;
          }
          return all;
        },
        20000));
    for (auto& c : clients) {
      for (int k = 0; k < 100; ++k)
        ASSERT_EQ(c->answers[static_cast<size_t>(k)].kind, k % 10 == 9 ? LinkKind::Nack : LinkKind::Ack);
    }
    ASSERT_TRUE(WaitFor([&] { return transport->conversationCount() == 0; }));
  }
  EXPECT_EQ(LinkState, 0);
  EXPECT_TRUE(platform->boxes.empty());
  // Two rounds of 2000 commands leave no more than a little behind.
  EXPECT_LT(RssKib() - before, 4096) << before;
}

TEST_F(LinkSocketTest, OversizedHalfAndStalledConversationsAreDroppedWithoutBlockingOthers) {
  transport->limits.partialMs = 300;
  transport->limits.idleMs = 1200;
  Serve();
  // A 10 MiB command is refused at its header, its bytes never read.
  RawClient big(path);
  big.Send("EXEC " + std::to_string(10 << 20) + "\n" + std::string(1 << 16, 'x'));
  ASSERT_TRUE(WaitFor([&] { return !big.Poll(); }));
  ASSERT_EQ(big.answers.size(), 1u);
  EXPECT_EQ(big.answers[0].kind, LinkKind::Nack);
  EXPECT_EQ(big.answers[0].text, "Message refused: EXEC of 10485760 bytes, at most 65536 are taken");

  RawClient half(path), stalled(path), good(path);
  half.Send("EXEC 100\ncomment=only half of it");
  QElapsedTimer t;
  t.start();
  good.Send(EncodeLinkMessage(LinkKind::Exec, "comment=Meanwhile"));
  ASSERT_TRUE(WaitFor([&] { return good.Poll() && good.answers.size() == 1; }));
  EXPECT_LT(t.elapsed(), 250);  // not held up by the others
  EXPECT_EQ(AppState.comment, "Meanwhile");
  ASSERT_TRUE(WaitFor([&] { return !half.Poll(); }, 3000));
  EXPECT_TRUE(half.answers.empty());
  // The good one keeps talking; the stalled one goes when idle too long,
  // and so does the good one once it is quiet.
  good.Send(EncodeLinkMessage(LinkKind::Exec, "comment=Still here"));
  ASSERT_TRUE(WaitFor([&] { return good.Poll() && good.answers.size() == 2; }));
  ASSERT_TRUE(WaitFor([&] { return !stalled.Poll(); }, 3000));
  EXPECT_TRUE(good.Poll());
  EXPECT_TRUE(WaitFor([&] { return !good.Poll(); }, 3000));
  EXPECT_TRUE(platform->boxes.empty());
}

TEST_F(LinkSocketTest, ASenderThatNeverReadsLeavesMemoryFlat) {
  transport->limits.stalledMs = 1500;
  Serve();
  RawClient flood(path);
  // Each bad line is answered with its own text: long answers, never read.
  const std::string request = EncodeLinkMessage(LinkKind::Exec, "nonsense " + std::string(2000, 'y'));
  long before = 0, peak = 0;
  bool dropped = false;
  QElapsedTimer t;
  t.start();
  while (!dropped && t.elapsed() < 8000) {
    if (flood.unsent() < (1 << 16))
      flood.Send(request);
    else
      flood.Flush();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (t.elapsed() < 300) continue;
    if (before == 0) before = RssKib();
    peak = std::max(peak, RssKib());
    dropped = transport->conversationCount() == 0;
  }
  EXPECT_TRUE(dropped);  // let go for not reading its answers
  EXPECT_LT(peak - before, 8192) << before;
}

}  // namespace
