// vantorel-link: talks to running Vantorel programs of this user.
//   vantorel-link exec [--topic T] COMMAND...   (or commands on standard input)
//   vantorel-link serve [--topic T] FILE
//   vantorel-link copy [--topic T]
//   vantorel-link list
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "link_client.h"
#include "platform/link_folder.h"

namespace {

// Milliseconds, applied to each command's answer separately and not to the whole run.
constexpr int kAnswerTimeoutMs = 120000;  // a command may load a large file

// Returns 2 so that a caller can end with "return Usage()"; RunExec, RunCopy and RunList use the
// same code when they cannot do their work at all.
int Usage() {
  std::fprintf(stderr,
               "usage: vantorel-link exec [--topic T] COMMAND...   run commands (or those on standard input)\n"
               "       vantorel-link serve [--topic T] FILE        serve FILE as a link source\n"
               "       vantorel-link copy [--topic T]              offer a link for Data, Paste Link\n"
               "       vantorel-link list                          topics served by your programs\n");
  return 2;
}

// Keeps each result on one output line, so a script can read the results line by line. Every CR
// and LF becomes its own bar: "a\r\nb" turns into "a||b".
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = '|';
  return text;
}

// A relative path in "open_file=" means one beside this command, not
// beside the program, when such a file is here.
std::string WithAbsolutePath(const std::string& command) {
  // The lower-case copy serves only the prefix test; what is returned keeps the case as written.
  // Run in /data, "open_file=a.txt" becomes "open_file=/data/a.txt" when that file exists there.
  std::string lower = QString::fromStdString(command).toLower().toStdString();
  if (lower.rfind("open_file", 0) != 0 || command.size() <= 10) return command;
  QString path = QString::fromStdString(command.substr(10)).trimmed();
  // An absolute path, or one that names nothing here, goes out unchanged and is left to the
  // receiving program.
  if (path.isEmpty() || QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) return command;
  return command.substr(0, 10) + QFileInfo(path).absoluteFilePath().toStdString();
}

int RunExec(const std::string& topic, std::vector<std::string> commands) {
  // Standard input is read to its end before the connection is opened, so no command runs until
  // the input is closed.
  if (commands.empty()) {
    std::string line;
    while (std::getline(std::cin, line)) {
      // Lines with CRLF endings leave a CR behind after getline; without this a blank one would
      // count as a command.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) commands.push_back(line);
    }
  }
  if (commands.empty()) return Usage();
  LinkConnection link;
  std::string error;
  if (!link.Open(topic, error)) {
    std::fprintf(stderr, "vantorel-link: %s\n", error.c_str());
    return 2;
  }
  // 0 when every command was accepted, 1 when at least one was refused or too long; a broken
  // conversation returns 2 at once.
  int rc = 0;
  for (const std::string& written : commands) {
    std::string command = WithAbsolutePath(written);
    // Measured after the path was made absolute, since that can lengthen the command. One that is
    // too long is reported and skipped, and the rest still run.
    if (command.size() > kMaxLinkCommand) {
      std::printf("NO %s: the command is longer than %zu bytes\n", OneLine(written.substr(0, 40)).c_str(),
                  kMaxLinkCommand);
      rc = 1;
      continue;
    }
    LinkMessage answer;
    // One command is under way at a time: the next is sent only after this one is answered.
    if (!link.Send(LinkKind::Exec, command) || !link.Receive(answer, kAnswerTimeoutMs, error)) {
      // Send is not given `error`, so a failed send can leave it empty.
      if (error.empty()) error = "The program ended the conversation";
      std::fprintf(stderr, "vantorel-link: %s\n", error.c_str());
      return 2;
    }
    if (answer.kind == LinkKind::Ack) {
      std::printf("OK %s\n", OneLine(written).c_str());
    } else {
      std::printf("NO %s: %s\n", OneLine(written).c_str(), OneLine(answer.text).c_str());
      rc = 1;
    }
    // Into a pipe stdout is buffered; flushing lets a reader see this result before the next
    // command, which may take long.
    std::fflush(stdout);
  }
  return rc;
}

int RunCopy(const std::string& link) {
  // The topic is the part before "!"; without a "!" find gives npos and the whole text is the
  // topic.
  std::string topic = link.substr(0, link.find('!'));
  LinkConnection probe;
  std::string error;
  // Only a note: the link may be offered before its source runs, so the clipboard is written
  // either way.
  if (!probe.Open(topic, error)) std::fprintf(stderr, "vantorel-link: note: %s (yet)\n", error.c_str());
  if (!WriteLinkClipboard(link, error)) {
    std::fprintf(stderr, "vantorel-link: %s\n", error.c_str());
    return 2;
  }
  std::printf("Link %s offered: choose Data, Paste Link (F3) in Vantorel.\n", link.c_str());
  return 0;
}

int RunList() {
  std::string error;
  QString folder = QString::fromStdString(LinkFolder(error));
  if (folder.isEmpty()) {
    std::fprintf(stderr, "vantorel-link: %s\n", error.c_str());
    return 2;
  }
  // Qt lists sockets under QDir::System; with QDir::Files alone they would be missing.
  const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files, QDir::Name);
  for (const QString& name : names) {
    std::string topic = TopicOfSocketName(name.toStdString(), getuid());
    // Skips what is no link socket of this user, such as the clipboard file in the same folder.
    if (topic.empty()) continue;
    QLocalSocket probe;
    probe.connectToServer(folder + QLatin1Char('/') + name);
    if (!probe.waitForConnected(300)) continue;  // left by a program that ended
    probe.abort();
    std::printf("%s\n", topic.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  std::string sub = args[0];
  std::string topic;
  std::vector<std::string> rest;
  for (size_t i = 1; i < args.size(); ++i) {
    // A "--topic" that comes last has no value and falls through to the positional arguments. When
    // the option is repeated, the last one wins.
    if (args[i] == "--topic" && i + 1 < args.size()) {
      topic = args[++i];
    } else if (args[i].rfind("--topic=", 0) == 0) {
      topic = args[i].substr(8);
    } else if (args[i] == "--" ) {
      // Everything after "--" is taken as it stands, so a command may itself begin with "--topic".
      rest.insert(rest.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else {
      rest.push_back(args[i]);
    }
  }
  // Without a topic exec addresses "0" of the program itself, while serve and copy share
  // kServeTopic, so a copied link matches what serve offers by default.
  if (sub == "exec") return RunExec(FullTopic(topic.empty() ? "0" : topic, kProgramApplication), rest);
  const std::string served = topic.empty() ? std::string(kServeTopic) : FullTopic(topic, "VantorelLink");
  if (sub == "serve") return rest.size() == 1 ? RunServe(served, rest[0]) : Usage();
  if (sub == "copy") return rest.empty() ? RunCopy(served) : Usage();
  if (sub == "list") return RunList();
  return Usage();
}
