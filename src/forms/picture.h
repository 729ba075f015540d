#pragma once
#include <QString>
#include <memory>

class QImage;

namespace forms {

// A stored picture, shared by the image that holds it and the canvases it is painted on.
// Beside its file it may have a version drawn at twice the size, named with "@2x"
// before the extension (img_Play@2x.png), for screens with a device pixel ratio above 1.
class Picture {
public:
    Picture();
    // A file or a ":/" resource; raises RuntimeError when unreadable (or when
    // its 2x version is: that one's pixels are read when first drawn).
    explicit Picture(const QString& file);
    int PixelWidth() const;  // the picture's own size, in logical pixels
    int PixelHeight() const;
    const QImage& image() const;  // at its own size
    // The picture to draw at `ratio` device pixels per logical pixel: its own
    // size up to ratio 1 or without a 2x version, the 2x version from ratio 2,
    // and between the two the 2x version scaled down smoothly to the ratio.
    // The result's devicePixelRatio tells which.
    const QImage& imageFor(double ratio) const;

private:
    struct Versions;
    std::shared_ptr<Versions> versions_;
};

}  // namespace forms
