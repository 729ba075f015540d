#include "forms/picture.h"

#include "forms/errors.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <cmath>

namespace forms {

struct Picture::Versions {
    QImage own;
    // The 2x version's file, read the first time a ratio above 1 asks for it:
    // on a screen of ratio 1 it is never drawn, and the still picture's is 7 MB.
    QString twiceFile;  // empty when the picture has no 2x version
    QImage twice;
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
        if (QImageReader(twice).size().isEmpty())
            throw RuntimeError("cannot read picture " + twice.toStdString());
        versions_->twiceFile = twice;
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
    if (ratio <= 1 || v.twiceFile.isEmpty())
        return v.own;
    if (v.twice.isNull()) {
        // Its header was read; a body that cannot be read leaves the own size.
        if (!v.twice.load(v.twiceFile)) {
            v.twiceFile.clear();
            return v.own;
        }
        v.twice.setDevicePixelRatio(2);
    }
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
