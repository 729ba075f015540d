#include "forms/picture.h"

#include "forms/errors.h"

#include <QFileInfo>
#include <QImage>
#include <cmath>

namespace forms {

struct Picture::Versions {
    QImage own;
    QImage twice;  // null when the picture has no 2x version
    // The 2x version scaled to the last ratio between 1 and 2 asked for.
    QImage scaled;
};

static QImage readPicture(const QString& file) {
    QImage image(file);
    if (image.isNull())
        throw RuntimeError("cannot read picture " + file.toStdString());
    return image;
}

// img_Play.png -> img_Play@2x.png
static QString twiceName(const QString& file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot <= file.lastIndexOf(QLatin1Char('/')))
        return file + QStringLiteral("@2x");
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

Picture::Picture() : versions_(std::make_shared<Versions>()) {}

Picture::Picture(const QString& file) : versions_(std::make_shared<Versions>()) {
    versions_->own = readPicture(file);
    if (const QString twice = twiceName(file); QFileInfo::exists(twice)) {
        versions_->twice = readPicture(twice);
        versions_->twice.setDevicePixelRatio(2);
    }
}

int Picture::PixelWidth() const {
    return versions_->own.width();
}
int Picture::PixelHeight() const {
    return versions_->own.height();
}
const QImage& Picture::image() const {
    return versions_->own;
}

const QImage& Picture::imageFor(double ratio) const {
    Versions& v = *versions_;
    if (ratio <= 1 || v.twice.isNull())
        return v.own;
    if (ratio >= 2)
        return v.twice;
    if (v.scaled.isNull() || v.scaled.devicePixelRatio() != ratio) {
        v.scaled = v.twice.scaled(int(std::lround(v.own.width() * ratio)), int(std::lround(v.own.height() * ratio)),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        v.scaled.setDevicePixelRatio(ratio);
    }
    return v.scaled;
}

}  // namespace forms
