// The platform side of Follow File: a file system watcher on the followed
// files and a short timer (the polling fall-back for file systems that send
// no notice, and the clock of the quiet period). Both only call FollowTick.
#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

class FollowWatcher : public QObject {
  Q_OBJECT
 public:
  explicit FollowWatcher(QObject* parent);
  void Tick();

 private:
  QFileSystemWatcher watcher_;
  QTimer timer_;
};
