// Small drawn icons for the tool bar buttons, one per command.
#pragma once
#include <QIcon>
#include <QString>

QIcon ToolIcon(const QString& buttonName);
