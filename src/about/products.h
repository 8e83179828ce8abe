#pragma once

#include <array>

#include <QImage>

namespace orbelia {

// One entry of the products panel: the name it shows and the web page a
// double-click opens.
struct Product {
  const char* name;
  const char* address;
};

inline constexpr int kProductCount = 15;

// Free, open-source astronomy and geography programs. Fixed: the panel
// opens no other address.
inline constexpr std::array<Product, kProductCount> kProducts = {{
    {"Stellarium", "https://stellarium.org/"},
    {"KStars", "https://apps.kde.org/kstars/"},
    {"Celestia", "https://celestiaproject.space/"},
    {"Cartes du Ciel (SkyChart)", "https://www.ap-i.net/skychart/"},
    {"Virtual Moon Atlas", "https://www.ap-i.net/avl/"},
    {"Xplanet", "https://xplanet.sourceforge.net/"},
    {"OpenSpace", "https://www.openspaceproject.com/"},
    {"Siril", "https://siril.org/"},
    {"PHD2 Guiding", "https://openphdguiding.org/"},
    {"Marble", "https://marble.kde.org/"},
    {"QGIS", "https://qgis.org/"},
    {"GRASS GIS", "https://grass.osgeo.org/"},
    {"GPXSee", "https://www.gpxsee.org/"},
    {"JOSM", "https://josm.openstreetmap.de/"},
    {"OpenCPN", "https://opencpn.org/"},
}};

// The 16 x 16 icon of entry k (0 to 14); an empty image for any other k.
QImage ProductIcon(int k);

}  // namespace orbelia
