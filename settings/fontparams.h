#pragma once

#include <QString>

// The font of the views, trees and fields of both panes.
struct FontParams
{
    QString family;
    int size = 13;                             // points
    QString color = QStringLiteral("#333333");
    bool bold = false;
    bool italic = false;
};
