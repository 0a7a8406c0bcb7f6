// The splash form (frmStart) shown while the main window loads.
#pragma once
#include <QWidget>

class StartForm : public QWidget {
  Q_OBJECT
 public:
  StartForm();
};
