/*
 * Shows a blue-green-red picture in a GTK drawing area. SetPicture converts the bytes into a cairo
 * image surface and hangs it on the widget as object data. A draw handler, connected once in
 * OnAttach, paints that surface at the top-left on every redraw. GetClientSize reports the
 * allocated size once the widget is realized, and the size request before that.
 */
#include "gui/PictureBox.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>

namespace sdk::gui {

namespace {

constexpr const char* kSurfaceKey = "kestra-picture";

bool IsDrawingArea(WidgetHandle widget) { return GTK_IS_DRAWING_AREA(widget); }

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer) {
  // The surface is looked up on each draw, so a new one from SetPicture shows on the next redraw
  // without reconnecting anything.
  auto* surface = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(widget), kSurfaceKey));
  if (surface) {
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
  }
  return FALSE;
}

}  // namespace

PictureBox::PictureBox() : Control(IsDrawingArea) {}

void PictureBox::OnAttach() {
  // The marker sits on the widget itself, so the draw handler is connected at most once per widget
  // however often a PictureBox attaches to it.
  if (g_object_get_data(G_OBJECT(m_handle), "kestra-picture-drawn")) return;
  g_object_set_data(G_OBJECT(m_handle), "kestra-picture-drawn", GINT_TO_POINTER(1));
  g_signal_connect(m_handle, "draw", G_CALLBACK(OnDraw), nullptr);
}

void PictureBox::GetClientSize(int& width, int& height) const {
  width = height = 0;
  if (!m_handle) return;
  if (gtk_widget_get_realized(m_handle)) {
    width = gtk_widget_get_allocated_width(m_handle);
    height = gtk_widget_get_allocated_height(m_handle);
  } else {
    gtk_widget_get_size_request(m_handle, &width, &height);
  }
  // An unset size request reads as -1, which is reported as 0.
  if (width < 0) width = 0;
  if (height < 0) height = 0;
}

void PictureBox::SetPicture(const unsigned char* bgr, int width, int height, int stride) {
  if (!m_handle) return;
  cairo_surface_t* surface = nullptr;
  if (bgr && width > 0 && height > 0) {
    // RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB: blue 10, green 20, red 30 become
    // 0x001E140A.
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo needs a flush before its pixel data is written directly, and mark_dirty after.
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int outStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * outStride);
      const unsigned char* in = bgr + std::ptrdiff_t(y) * stride;
      for (int x = 0; x < width; ++x, in += 3)
        row[x] = std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
    }
    cairo_surface_mark_dirty(surface);
  }
  // The widget owns the surface from here and frees it with the next one.
  g_object_set_data_full(G_OBJECT(m_handle), kSurfaceKey, surface,
                         reinterpret_cast<GDestroyNotify>(cairo_surface_destroy));
  // A null surface has already dropped the previous one, so this redraw paints nothing and the
  // picture is cleared.
  gtk_widget_queue_draw(m_handle);
}

}  // namespace sdk::gui
