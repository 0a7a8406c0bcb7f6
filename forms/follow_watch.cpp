#include "forms/follow_watch.h"

#include <QStringList>

#include "workbench/follow_file.h"
#include "files/load_notices.h"
#include "core/globals.h"
#include "platform/platform.h"

FollowWatcher::FollowWatcher(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("followWatcher"));
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Tick(); });
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.start(25);
}

void FollowWatcher::Tick() {
  if (AppState.busyCode == kBusyIdle) ShowPendingLoadSummary(PClock().TickCount());
  FollowTick();
  // Watch exactly the followed files; a file replaced by a new one (written
  // elsewhere and renamed) drops out of the watcher and is added again.
  QStringList wanted;
  for (const std::string& p : FollowedPaths()) wanted << QString::fromStdString(p);
  const QStringList watched = watcher_.files();
  for (const QString& p : watched)
    if (!wanted.contains(p)) watcher_.removePath(p);
  for (const QString& p : wanted)
    if (!watched.contains(p)) watcher_.addPath(p);
}
