// The links over real local sockets, offscreen: another program sends the
// main window an execute command, and another program's item feeds a hot
// link into a plot window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <functional>

#include "files/link_frames.h"
#include "files/links.h"
#include "platform/qt/qt_link.h"
#include "support/gui_fixture.h"

namespace {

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
  static bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > ms) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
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
};

TEST_F(LinkSocketTest, AnotherProgramSendsTheMainWindowAnExecuteCommand) {
  AppState.ddeTopic = Unique("rig");
  std::string error;
  ASSERT_TRUE(StartLinkSource(error)) << error;
  EXPECT_EQ(transport->sourceName().toStdString(), LinkSocketName("Vantorel|" + AppState.ddeTopic, getuid()));

  QLocalSocket client;
  client.connectToServer(transport->sourceName());
  ASSERT_TRUE(client.waitForConnected(2000));
  ASSERT_TRUE(WaitFor([] { return LinkState == 2; }));
  EXPECT_FALSE(Commands.pasteLinkEnabled);
  EXPECT_FALSE(main->action("mnuDataPasteLink")->isEnabled());

  // A second program meanwhile is turned away; the first keeps its conversation.
  QLocalSocket second;
  second.connectToServer(transport->sourceName());
  ASSERT_TRUE(second.waitForConnected(2000));
  EXPECT_TRUE(WaitFor([&] { return second.state() == QLocalSocket::UnconnectedState; }));

  Send(client, EncodeLinkMessage(LinkKind::Exec, "comment=Over the socket\n"));
  LinkMessageReader reader;
  LinkMessage answer;
  ASSERT_TRUE(Receive(client, reader, answer));
  EXPECT_EQ(answer.kind, LinkKind::Ack);
  EXPECT_EQ(AppState.comment, "Over the socket");
  EXPECT_EQ(platform->status, "DDE command complete");
  EXPECT_EQ(LinkState, 2);
  EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());

  // Requests of items are refused.
  Send(client, EncodeLinkMessage(LinkKind::Advise, "R1C1"));
  ASSERT_TRUE(Receive(client, reader, answer));
  EXPECT_EQ(answer.kind, LinkKind::Nack);

  client.disconnectFromServer();
  ASSERT_TRUE(WaitFor([] { return LinkState == 0; }));
  EXPECT_EQ(platform->status, "DDE Source Connection closed");
  EXPECT_TRUE(Commands.pasteLinkEnabled);

  // A malformed message ends the conversation as a link error.
  QLocalSocket rude;
  rude.connectToServer(transport->sourceName());
  ASSERT_TRUE(rude.waitForConnected(2000));
  ASSERT_TRUE(WaitFor([] { return LinkState == 2; }));
  Send(rude, "EXEC 99999999999\n");
  ASSERT_TRUE(WaitFor([] { return LinkState == 0; }));
  EXPECT_EQ(platform->status, "DDE Source Link error");
  EXPECT_TRUE(WaitFor([&] { return rude.state() == QLocalSocket::UnconnectedState; }));
}

TEST_F(LinkSocketTest, AnotherProgramsItemFeedsAHotLink) {
  const std::string topic = "Calc|" + Unique("Book");
  QLocalServer source;
  source.setSocketOptions(QLocalServer::UserAccessOption);
  QString name = QString::fromStdString(LinkSocketName(topic, getuid()));
  QLocalServer::removeServer(name);
  ASSERT_TRUE(source.listen(name));

  // The user copied the range in the other program.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLinkMimeType), QByteArray::fromStdString(topic + "!R1C1:R2C2"));
  QGuiApplication::clipboard()->setMimeData(data);
  platform->clipboard = "0\t1\n1\t2\n";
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
  Send(*peer, EncodeLinkMessage(LinkKind::Ack));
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

TEST_F(LinkSocketTest, ALinkToNoProgramFailsQuietly) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kLinkMimeType), QByteArray::fromStdString("Calc|" + Unique("Nobody") + "!A1"));
  QGuiApplication::clipboard()->setMimeData(data);
  CmdPasteLink();
  EXPECT_FALSE(PasteLinkChecked);
  EXPECT_EQ(DDEData.linkMode, 0);
  EXPECT_TRUE(platform->boxes.empty());
}

}  // namespace
