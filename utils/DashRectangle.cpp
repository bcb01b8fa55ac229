#include "utils/DashRectangle.hpp"

#include "bridge/AppAccess.hpp"

#include <QPainter>
#include <QPen>

DashRectangle::DashRectangle(QQuickItem *parent) : QQuickPaintedItem(parent) {
    connect(this, &DashRectangle::radiusChanged, this, [this] { update(); });
    connect(this, &DashRectangle::colorChanged, this, [this] { update(); });
}

void DashRectangle::setRadius(float radius) {
    // A NaN on either side compares unequal and counts as a change.
    if (radius == mRadius) return;
    mRadius = radius;
    emit radiusChanged();
}

void DashRectangle::setColor(const QColor &color) {
    if (color == mColor) return;
    mColor = color;
    emit colorChanged();
}

qreal DashRectangle::penWidth() { return qreal(AppAccess::getScreenRatio()) * 4; }

void DashRectangle::paint(QPainter *painter) {
    QPen pen(Qt::DotLine);
    pen.setColor(mColor);
    pen.setWidthF(penWidth());
    painter->setPen(pen);
    // The outline is drawn in the item's own coordinates, so it fills the item
    // wherever the item sits in its parent.
    painter->drawRoundedRect(0, 0, int(width()), int(height()), mRadius, mRadius, Qt::AbsoluteSize);
}
