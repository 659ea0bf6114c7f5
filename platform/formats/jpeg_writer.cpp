/*
 * Encodes a QImage as JPEG in memory with libjpeg and writes the result to disk. encodeJpeg turns
 * libjpeg's fatal errors into a longjmp back to a branch that destroys the encoder and frees its
 * output buffer. writeJpegFile hands the bytes to a QSaveFile, so a failed write leaves any
 * existing file as it was.
 */
#include "platform/formats/jpeg_writer.h"

#include <QSaveFile>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    // Must stay the first member: libjpeg passes back a pointer to it, which onJpegError casts to
    // the whole struct to reach jump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void onJpegError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

void silence(j_common_ptr, int) {}

} // namespace

std::optional<QByteArray> encodeJpeg(const QImage& picture, int quality)
{
    if (picture.isNull())
        return std::nullopt;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct cinfo {};
    ErrorManager errors {};
    cinfo.err = jpeg_std_error(&errors.base);
    // libjpeg's default error_exit ends the process; jumping back lets encodeJpeg report the
    // failure instead.
    errors.base.error_exit = onJpegError;
    errors.base.emit_message = silence;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    // setjmp returns 0 when first called and nonzero when onJpegError jumps back here in the
    // middle of encoding.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return std::nullopt;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Format_RGB888 rows are packed 3-byte pixels, matching input_components and JCS_RGB; the
        // cast only satisfies libjpeg's non-const row type.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    QByteArray result(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}

bool writeJpegFile(const QString& path, const QImage& picture, int quality)
{
    const std::optional<QByteArray> encoded = encodeJpeg(picture, quality);
    if (!encoded)
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(*encoded) != encoded->size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
