"""The resources of a Windows executable, read from the file: the version resource's fixed
part and strings, and the sizes of an icon group's images."""

import struct

RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16


class Resources:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", self.data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.rsrc_rva = struct.unpack_from("<I", self.data, directories + 2 * 8)[0]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            size, rva, raw_size, raw = struct.unpack_from("<IIII", self.data, at + 8)
            self.sections.append((rva, max(size, raw_size), raw))

    def offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} is in no section")

    def _entries(self, table):
        """(id, offset of the entry's target, whether that is another table) of a directory."""
        base = self.offset(self.rsrc_rva)
        named, numbered = struct.unpack_from("<HH", self.data, base + table + 12)
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
            yield name, target & 0x7FFFFFFF, bool(target & 0x80000000)

    def items(self, kind):
        """{resource id: bytes} of every resource of a type (first language of each)."""
        found = {}
        base = self.offset(self.rsrc_rva)
        for type_id, names, _ in self._entries(0):
            if type_id != kind:
                continue
            for name_id, languages, _ in self._entries(names):
                _, leaf, _ = next(self._entries(languages))
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                found[name_id] = self.data[self.offset(rva):self.offset(rva) + size]
        return found

    def icon_sizes(self, group_id=1):
        """(width, height, bits per pixel) of each image of an icon group; 0 stands for 256."""
        group = self.items(RT_GROUP_ICON)[group_id]
        _, _, count = struct.unpack_from("<HHH", group, 0)
        sizes = []
        for i in range(count):
            w, h, _, _, _, bits, _, _ = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            sizes.append((w or 256, h or 256, bits))
        return sizes

    def icon_images(self, group_id=1):
        """The images of an icon group, as icon_image_size reads each."""
        group = self.items(RT_GROUP_ICON)[group_id]
        _, _, count = struct.unpack_from("<HHH", group, 0)
        icons = self.items(RT_ICON)
        return [icons[struct.unpack_from("<H", group, 6 + 14 * i + 12)[0]] for i in range(count)]

    def version(self):
        """(file version, product version, {language block: {name: value}}) of the version
        resource; each version as a tuple of four numbers."""
        data = self.items(RT_VERSION)[1]
        fixed, children = _block(data, 0)[2:]
        signature, _, fms, fls, pms, pls = struct.unpack_from("<IIIIII", fixed)
        if signature != 0xFEEF04BD:
            raise ValueError("no fixed version information")
        split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        strings = {}
        for key, _, _, tables in children:
            if key == "StringFileInfo":
                for language, _, _, entries in tables:
                    strings[language] = {name: value.decode("utf-16-le").rstrip("\0")
                                         for name, _, value, _ in entries}
        return split(fms, fls), split(pms, pls), strings


def _block(data, at):
    """(key, end, value bytes, child blocks) of one version block at an offset."""
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if text else value_length
    value = data[value_at:value_at + value_size]
    children, child = [], (value_at + value_size + 3) & ~3
    while child < end:
        block = _block(data, child)
        children.append((block[0], block[1], block[2], block[3]))
        child = (block[1] + 3) & ~3
    return key, end, value, children


def icon_image_size(image):
    """(width, height, bits per pixel, "png" or "bmp") of one icon image, read from its own
    header: a PNG's IHDR or the bitmap header (whose height counts the mask too)."""
    if image.startswith(b"\x89PNG\r\n\x1a\n"):
        w, h, depth, colour = struct.unpack_from(">IIBB", image, 16)
        return w, h, depth * {6: 4, 2: 3}.get(colour, 1), "png"
    _, w, h, _, bits = struct.unpack_from("<IiiHH", image, 0)
    return w, h // 2, bits, "bmp"


def ico_directory(path):
    """[(width, height, bits per pixel, image bytes)] of an .ico file's directory; 0 stands for
    256 in the directory, given here as 256."""
    with open(path, "rb") as f:
        data = f.read()
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon file")
    entries = []
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if offset + size > len(data):
            raise ValueError(f"image {i} runs past the end of the file")
        entries.append((w or 256, h or 256, bits, data[offset:offset + size]))
    return entries
