// The core set and the Qt Gui and Widgets headers the windows share.
#pragma once

#include "core.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
