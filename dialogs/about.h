#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Shell;

// "Infos": the product's name and version, what it does, how many launch
// buttons are in use, and links to write to the author and to fetch a new
// version. The links open through the shell and leave the box open.
class TAboutBox final : public QDialog {
    Q_OBJECT
public:
    // `buttonCount` is the number of filled launch-button slots; a given
    // `settingsPath` is shown in a row of its own under the box.
    TAboutBox(int buttonCount, Shell& shell, QWidget* parent = nullptr, const QString& settingsPath = QString());

    void FormCreate();
    void SpeedButton1Click();
    void SpeedButton2Click();

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* StaticText1;
    QLabel* Comments;
    QWidget* Bevel1;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QLineEdit* Edit1;
    QPushButton* OKButton;
    QLineEdit* SettingsPath = nullptr;

private:
    void addSettingsRow(const QString& path, int screenWidth);

    Shell& m_shell;
    int m_buttonCount;
};
