#pragma once

// The about box: who the program is, closed with its button.

#include <QDialog>

class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
};
