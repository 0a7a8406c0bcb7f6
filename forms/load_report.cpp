/*
 * Shows the text from LoadReportText in a read-only form that the first ShowLoadReport creates and
 * later calls reuse. Each of those calls refills the text before showing it, so a form left open
 * keeps the older report until then. Close only hides the form.
 */
#include "forms/load_report.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/load_notices.h"
#include "platform/platform.h"

namespace {
// Null until the first ShowLoadReport. LoadReportWidget returns it as it is, so its callers must
// allow for null.
LoadReportForm* g_form = nullptr;
}

LoadReportForm::LoadReportForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmLoadReport"));
  setWindowTitle(QStringLiteral("Load Report"));
  auto* layout = new QVBoxLayout(this);
  txtReport_ = new QPlainTextEdit(this);
  txtReport_->setObjectName(QStringLiteral("txtReport"));
  txtReport_->setReadOnly(true);
  txtReport_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(txtReport_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* copy = new QPushButton(QStringLiteral("&Copy"), this);
  copy->setObjectName(QStringLiteral("cmdCopy"));
  auto* close = new QPushButton(QStringLiteral("C&lose"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  buttons->addWidget(copy);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, &LoadReportForm::CopyReport);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  resize(640, 360);
}

void LoadReportForm::Refresh() { txtReport_->setPlainText(QString::fromStdString(LoadReportText())); }

void LoadReportForm::CopyReport() { PSystem().SetClipboardText(txtReport_->toPlainText().toStdString()); }

void ShowLoadReport(QWidget* parent) {
  // Only the first call's parent counts; a later one is ignored.
  if (!g_form) g_form = new LoadReportForm(parent);
  g_form->Refresh();
  g_form->show();
  g_form->raise();
  g_form->activateWindow();
}

LoadReportForm* LoadReportWidget() { return g_form; }
