/*
 * Declares the about dialog, whose constructor builds all its content.
 */
#pragma once

#include <QDialog>

class TAboutBox : public QDialog {
public:
  explicit TAboutBox(QWidget* parent = nullptr);
};
