// vantorel-link serve: a file as a link source. Every destination that
// asks for a hot link gets the file's text at once and again whenever the
// file changes, until the command is interrupted.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <list>
#include <memory>

#include "link_client.h"
#include "platform/link_folder.h"

namespace {

constexpr int kSettleMs = 200;
int g_signalPipe[2] = {-1, -1};
// Runs inside a signal handler, where few calls are allowed: it only writes one byte, and the
// event loop does the actual quitting.
void OnSignal(int) {
  char c = 1;
  (void)!write(g_signalPipe[1], &c, 1);
}

// One connected peer. The reader is kept per peer because a message may be split over several
// reads.
struct Destination {
  QPointer<QLocalSocket> socket;
  LinkMessageReader reader;
  bool linked = false;
  bool owed = false;  // a change waits until the last push has gone out
};

// Keeps the last good text of the file in memory and hands it to linked destinations. Watcher
// events, the settle timer and the poll timer all lead to Check(), which reloads the text and
// calls Push() for each link; a new link gets the text straight from Read(). All of it runs on the
// event loop's thread, so there are no locks.
class FileSource {
 public:
  FileSource(std::string topic, QString file) : topic_(std::move(topic)), file_(std::move(file)) {}

  bool Start(std::string& error) {
    QString name = QString::fromStdString(LinkSocketPath(topic_, error));
    if (name.isEmpty()) return false;
    // A socket file may be left over from a program that has ended, so only a connection that
    // succeeds shows the topic is taken. This must come before removeServer(), which would
    // otherwise take the socket file from a running server.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(200)) {
      error = "Another program serves the link topic " + topic_;
      return false;
    }
    QLocalServer::removeServer(name);
    // Takes effect only when set before listen().
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
      error = server_.errorString().toStdString();
      return false;
    }
    QObject::connect(&server_, &QLocalServer::newConnection, [this] { Accept(); });
    // Editors often write a new file and rename it over the old one: watch
    // the folder too, and look again now and then.
    watcher_.addPath(file_);
    watcher_.addPath(QFileInfo(file_).absolutePath());
    // A file being written is pushed once it has kept still for a moment,
    // not half-way through.
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { Check(); });
    // Each event restarts the single-shot timer, so a burst gives one check: events at 0, 100 and
    // 150 ms lead to a check at about 350 ms.
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, [this] { settle_.start(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { settle_.start(); });
    QObject::connect(&poll_, &QTimer::timeout, [this] { Check(); });
    poll_.start(1000);
    // Loads the text now if the file has settled, so the first destination need not wait for a
    // change.
    Check();
    return true;
  }

 private:
  void Accept() {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* s = server_.nextPendingConnection()) {
      if (!PeerIsThisUser(*s)) {
        s->abort();
        s->deleteLater();
        continue;
      }
      destinations_.emplace_back();
      // The handlers below keep this pointer. It stays valid because a std::list does not move its
      // elements when others are added or removed.
      Destination* d = &destinations_.back();
      d->socket = s;
      QObject::connect(s, &QLocalSocket::readyRead, [this, d] { Read(*d); });
      QObject::connect(s, &QLocalSocket::bytesWritten, [this, d] {
        if (d->owed && d->socket && d->socket->bytesToWrite() == 0) Push(*d);
      });
      QObject::connect(s, &QLocalSocket::disconnected, [this, d] { Forget(d); });
    }
  }

  // Called from the socket's own signal, hence deleteLater() instead of delete. The entry is found
  // by address, and d is gone after the last line.
  void Forget(Destination* d) {
    if (d->socket) d->socket->deleteLater();
    if (d->linked) std::printf("A link ended.\n");
    std::fflush(stdout);
    destinations_.remove_if([d](const Destination& x) { return &x == d; });
  }

  void Send(Destination& d, LinkKind kind, const std::string& text = {}) {
    std::string bytes = EncodeLinkMessage(kind, text);
    d.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    d.socket->flush();
  }

  void Read(Destination& d) {
    QByteArray b = d.socket->readAll();
    d.reader.Feed(std::string_view(b.constData(), static_cast<size_t>(b.size())));
    LinkMessage m;
    LinkMessageReader::Result r;
    while ((r = d.reader.Next(m)) == LinkMessageReader::Result::Message) {
      // Only the first ADVISE is accepted; a second one, or any other kind, is answered with a
      // Nack. The Ack goes out before the first Data message.
      if (m.kind == LinkKind::Advise && !d.linked) {
        d.linked = true;
        Send(d, LinkKind::Ack);
        std::printf("A link opened (item '%s').\n", m.text.c_str());
        std::fflush(stdout);
        Push(d);
      } else {
        Send(d, LinkKind::Nack, "vantorel-link serve only takes a hot link (ADVISE).");
      }
    }
    // Must stay the last step: abort() can raise disconnected, and Forget() then destroys d.
    if (r == LinkMessageReader::Result::Bad) d.socket->abort();
  }

  // At most one text is queued per destination. If the file changes three times while a slow one
  // is still reading, it gets the newest text once, when bytesWritten reports an empty queue.
  void Push(Destination& d) {
    if (!d.linked || !d.socket) return;
    if (d.socket->bytesToWrite() > 0) {
      d.owed = true;  // the destination is still reading the last text
      return;
    }
    d.owed = false;
    // No text has been loaded yet; the link stays open and gets the first one that Check() reads.
    if (!valid_) return;
    Send(d, LinkKind::Data, text_);
  }

  void Check() {
    // The watcher drops a file that is removed or replaced by a rename, so the path is added again
    // once it exists.
    if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) watcher_.addPath(file_);
    QFileInfo info(file_);
    const QDateTime modified = info.lastModified();
    // A file changed 50 ms ago is put off for another 200 ms, then looked at again.
    if (info.exists() && modified.msecsTo(QDateTime::currentDateTime()) < kSettleMs) {
      settle_.start();  // still being written
      return;
    }
    QFile f(file_);
    if (!f.open(QIODevice::ReadOnly)) return;  // in the middle of being replaced
    if (f.size() == 0) return;  // nothing to show yet
    if (f.size() > static_cast<qint64>(kMaxLinkData)) {
      // The flag limits the warning to one until the file is back within the limit; the poll would
      // otherwise repeat it every second. Links keep the last text that fitted.
      if (!tooLarge_) std::fprintf(stderr, "vantorel-link: %s is larger than %zu bytes: not pushed\n",
                                   qPrintable(file_), kMaxLinkData);
      tooLarge_ = true;
      return;
    }
    tooLarge_ = false;
    QByteArray bytes = f.readAll();
    QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    // The poll comes here every second, so equal content must stop here or each link would get the
    // same text again.
    if (valid_ && hash == hash_) return;
    hash_ = hash;
    text_ = bytes.toStdString();
    valid_ = true;
    int pushed = 0;
    for (Destination& d : destinations_)
      if (d.linked) {
        Push(d);
        ++pushed;
      }
    if (pushed > 0) std::printf("Pushed %lld bytes to %d link(s).\n", static_cast<long long>(bytes.size()), pushed);
    std::fflush(stdout);
  }

  std::string topic_;
  QString file_;
  QLocalServer server_;
  QFileSystemWatcher watcher_;
  QTimer poll_;
  QTimer settle_;
  std::list<Destination> destinations_;
  std::string text_;
  QByteArray hash_;
  bool valid_ = false;
  bool tooLarge_ = false;
};

}  // namespace

int RunServe(const std::string& topic, const std::string& file) {
  // Made absolute so that the watcher's file list, which Check() compares with this path, and the
  // folder to watch use the same form.
  QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
  if (!QFileInfo::exists(path)) {
    std::fprintf(stderr, "vantorel-link: no such file: %s\n", file.c_str());
    return 2;
  }
  FileSource source(topic, path);
  std::string error;
  if (!source.Start(error)) {
    std::fprintf(stderr, "vantorel-link: %s\n", error.c_str());
    return 2;
  }
  // Interrupted: the server closes and its socket file goes.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
    // Turns the handler's byte into a normal quit(): exec() returns, and source is destroyed on
    // the way out of this function.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    signal(SIGINT, OnSignal);
    signal(SIGTERM, OnSignal);
  }
  const std::string copy = topic == kServeTopic ? "vantorel-link copy" : "vantorel-link copy --topic \"" + topic + "\"";
  std::printf("Serving %s as %s. Run %s and choose Data, Paste Link in Vantorel.\n", qPrintable(path),
              topic.c_str(), copy.c_str());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
