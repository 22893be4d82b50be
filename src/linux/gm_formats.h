#pragma once
// The formats each picture reader accepts, recognised by their own bytes.
#include <span>

#include "linux/gm_decode.h"

namespace tavrix::linux_platform {

// The platform picture loader: bmp, dib, gif, jpg, jpeg, jif, pcx, wmf, ico,
// cur. GraphicsMagick reads no emf.
std::span<const ImageFormat> standardLoaderFormats();

// The outside picture decoder: png, tif, tiff, tga, icb, vda, vst, pct, fax,
// and bmp, gif, jpeg and ico, as the Windows platform's stand-in reads them.
// PostScript (ps, eps, ai) is never rendered: that would run a program from
// the file.
std::span<const ImageFormat> pictureDecoderFormats();

}  // namespace tavrix::linux_platform
