/*
 * Builds a chain of imaging sources for one JPEG frame: the frame itself or a natively scaled
 * bitmap, then a scaler if the size is still off, then a converter to 32-bit pixels.
 * DecodeScaledJpeg works out the upright size first and swaps it back to the stored axes, so that
 * scaling happens before turning and Upright moves just the kept pixels. NativelyScaled is a
 * shortcut that may fail without harm, the chain then starting from the full frame. Other failures
 * give nothing, except a frame that is too large, which throws.
 */
#include "platform/win32/wic_decode.h"

#include <wincodec.h>

#include <utility>

namespace somorea::platform::win32 {

namespace {

// IWICBitmapSourceTransform, which this compiler's headers do not declare: the decoder's own
// scaling, as Windows' JPEG decoder offers it.
struct SourceTransform : IUnknown {
  // The four methods must stay in this order with these signatures: a call goes through the slot
  // the declaration gives it, not through the name.
  virtual HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height,
                                               WICPixelFormatGUID* format,
                                               WICBitmapTransformOptions transform, UINT stride,
                                               UINT bufferSize, BYTE* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) = 0;
  virtual HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform,
                                                         BOOL* supported) = 0;
};
constexpr IID kSourceTransformId = {
    0x3B16811B, 0x6A43, 0x4ec9, {0xB7, 0x13, 0x3D, 0x5A, 0x0C, 0x13, 0xB9, 0x40}};

// A COM reference released when it goes.
template <typename T>
class Ref {
 public:
  Ref() = default;
  // Gives back the one reference held, on early returns as well, so no failure path needs its own
  // clean-up.
  ~Ref() {
    if (p_) p_->Release();
  }
  // A copy would hold the same pointer without a count of its own and release it twice.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  // For calls that store an already counted reference here. Use it on an empty Ref: an earlier
  // pointer would be overwritten without a release.
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// The frame at (width, height) through the decoder's own scaling, when it has a size between
// that and the full one; nothing otherwise.
bool NativelyScaled(IWICImagingFactory* imaging, IWICBitmapFrameDecode* frame, UINT fullWidth,
                    UINT width, UINT height, Ref<IWICBitmap>& scaled) {
  Ref<SourceTransform> transform;
  if (FAILED(frame->QueryInterface(kSourceTransformId, reinterpret_cast<void**>(transform.out()))))
    return false;
  // Goes in as the wanted size and comes back as the decoder's closest. For 900 x 675 out of 4000
  // x 3000, an answer of 1000 x 750 is taken; 500 x 375 is refused because it would have to be
  // enlarged, and 4000 x 3000 because it saves nothing.
  UINT w = width;
  UINT h = height;
  if (FAILED(transform->GetClosestSize(&w, &h)) || w < width || h < height || w >= fullWidth) {
    return false;
  }
  // Also goes in as a wish and comes back as what the decoder can deliver, so the bits per pixel
  // are looked up rather than taken as 24.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(transform->GetClosestPixelFormat(&format))) return false;
  Ref<IWICComponentInfo> info;
  Ref<IWICPixelFormatInfo> pixelInfo;
  UINT bits = 0;
  if (FAILED(imaging->CreateComponentInfo(format, info.out())) ||
      FAILED(info->QueryInterface(IID_PPV_ARGS(pixelInfo.out()))) ||
      FAILED(pixelInfo->GetBitsPerPixel(&bits))) {
    return false;
  }
  // Rounds a row up to whole 32-bit units: 1001 pixels of 24 bits are 24024 bits, giving 751 units
  // or 3004 bytes.
  const UINT stride = (w * bits + 31) / 32 * 4;
  std::vector<BYTE> buffer(static_cast<std::size_t>(stride) * h);
  if (FAILED(transform->CopyPixels(nullptr, w, h, &format, WICBitmapTransformRotate0, stride,
                                   static_cast<UINT>(buffer.size()), buffer.data()))) {
    return false;
  }
  // The bitmap gets its own copy of the pixels, so the buffer may go when this returns.
  return SUCCEEDED(imaging->CreateBitmapFromMemory(
      w, h, format, stride, static_cast<UINT>(buffer.size()), buffer.data(), scaled.out()));
}

}  // namespace

std::optional<ScaledDecode> DecodeScaledJpeg(IWICImagingFactory* imaging, const std::wstring& path,
                                             PixelSize shownWithin, int orientation,
                                             double maxPixels) {
  if (!imaging) return std::nullopt;
  Ref<IWICBitmapDecoder> decoder;
  if (FAILED(imaging->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, decoder.out()))) {
    return std::nullopt;
  }
  GUID container{};
  if (FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatJpeg) {
    return std::nullopt;
  }
  Ref<IWICBitmapFrameDecode> frame;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(decoder->GetFrame(0, frame.out())) || FAILED(frame->GetSize(&width, &height)) ||
      width == 0 || height == 0) {
    return std::nullopt;
  }
  // Checked from the frame's header size, before memory is set aside for pixels.
  if (static_cast<double>(width) * height > maxPixels) {
    throw PictureTooLarge(static_cast<int>(width), static_cast<int>(height));
  }
  // The same range in which Upright swaps the sides; the two must agree. A 4000 x 3000 frame with
  // orientation 6 has an own size of 3000 x 4000, and a kept size of 450 x 600 is decoded as 600 x
  // 450.
  const bool turned = orientation >= 5 && orientation <= 8;
  const PixelSize own = turned ? PixelSize{static_cast<int>(height), static_cast<int>(width)}
                               : PixelSize{static_cast<int>(width), static_cast<int>(height)};
  PixelSize kept = FitInside(own, shownWithin);
  if (kept.empty()) kept = own;
  // The size to decode to, as stored: turned upright afterwards.
  const UINT keptWidth = static_cast<UINT>(turned ? kept.height : kept.width);
  const UINT keptHeight = static_cast<UINT>(turned ? kept.width : kept.height);

  // Borrowed, not counted: native and scaler are declared outside their blocks so that what this
  // points to lives until the final copy.
  IWICBitmapSource* source = frame.get();
  Ref<IWICBitmap> native;
  if ((keptWidth < width || keptHeight < height) &&
      NativelyScaled(imaging, frame.get(), width, keptWidth, keptHeight, native)) {
    source = native.get();
  }
  Ref<IWICBitmapScaler> scaler;
  UINT sourceWidth = 0;
  UINT sourceHeight = 0;
  if (FAILED(source->GetSize(&sourceWidth, &sourceHeight))) return std::nullopt;
  if (sourceWidth != keptWidth || sourceHeight != keptHeight) {
    // Fant: an average of every source pixel a kept one covers, smooth at any reduction.
    if (FAILED(imaging->CreateBitmapScaler(scaler.out())) ||
        FAILED(scaler->Initialize(source, keptWidth, keptHeight, WICBitmapInterpolationModeFant))) {
      return std::nullopt;
    }
    source = scaler.get();
  }
  Ref<IWICFormatConverter> converter;
  if (FAILED(imaging->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                   nullptr, 0, WICBitmapPaletteTypeCustom))) {
    return std::nullopt;
  }
  Pixels stored{static_cast<int>(keptWidth), static_cast<int>(keptHeight), {}};
  stored.rows.resize(static_cast<std::size_t>(keptWidth) * keptHeight);
  // The converter pulls the pixels through the whole chain here. Four bytes a pixel need no row
  // padding, which matches the packed rows of Pixels.
  if (FAILED(converter->CopyPixels(nullptr, keptWidth * 4,
                                   static_cast<UINT>(stored.rows.size() * 4),
                                   reinterpret_cast<BYTE*>(stored.rows.data())))) {
    return std::nullopt;
  }
  // The fourth byte of this format has no defined content; clearing it keeps the promised
  // 0x00RRGGBB.
  for (std::uint32_t& pixel : stored.rows) pixel &= 0x00FFFFFF;
  return ScaledDecode{own, Upright(stored, orientation)};
}

}  // namespace somorea::platform::win32
