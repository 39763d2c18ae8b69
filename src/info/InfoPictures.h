#pragma once
// The pictures of the information windows, drawn by the program at whatever resolution they are
// shown: the splash window's flasks, the product's name in orange capitals, the makers' line, and
// the cards that stand for the linked web sites.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace kavelor::info {

// 400 x 285: three orange laboratory flasks on a black ground. Black is the mask colour: every
// black pixel is cut out of the splash window, so the window takes the flasks' silhouette.
inline constexpr int kFlasksWidth = 400;
inline constexpr int kFlasksHeight = 285;
QImage FlasksPicture();

// 240 x 50: "KAVELOR" in orange capitals on a transparent ground.
QPixmap ProductNamePicture(qreal dpr = 1.0);

// 210 x 40: the makers' line in orange on a transparent ground.
QPixmap MakersPicture(qreal dpr = 1.0);

// The card standing for a web site in the links window (120 x 90): the site's name on its colours.
struct TSiteCard {
    QString title;     // the site's short name, large
    QString subtitle;  // what it is, small
    QColor band;       // the site's own colour, for the band
    QColor accent;     // a second colour, for the rule under the band
};
QPixmap SiteCardPicture(const TSiteCard& card, qreal dpr = 1.0);

}  // namespace kavelor::info
