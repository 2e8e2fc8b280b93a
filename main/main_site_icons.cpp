// The common-site icons: whole PNG files with their signature.
#include "main_site_icons.h"

#include "main_window_pictures.h"

ByteArray Main_SiteIcon(int index) {
  struct Icon {
    const unsigned char* data;
    unsigned size;
  };
  static const Icon kIcons[] = {
      {Main_Icon_site1, Main_Icon_site1_size}, {Main_Icon_site2, Main_Icon_site2_size},
      {Main_Icon_site3, Main_Icon_site3_size}, {Main_Icon_site4, Main_Icon_site4_size},
      {Main_Icon_site5, Main_Icon_site5_size}, {Main_Icon_site6, Main_Icon_site6_size},
      {Main_Icon_site7, Main_Icon_site7_size}, {Main_Icon_site8, Main_Icon_site8_size},
      {Main_Icon_site9, Main_Icon_site9_size},
  };
  if (index < 0 || index >= 9) return nullptr;
  return Ex_NewBytes(kIcons[index].data, kIcons[index].size);
}
