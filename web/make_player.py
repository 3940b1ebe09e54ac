#!/usr/bin/env python3
"""Makes the player template korvex-player.html: the page with emscripten's
JavaScript, the WebAssembly (base64) and the glyph atlas (base64) put in its
place-holders. `korvex --html` later fills the one left, __KORVEX_SHOW__."""
import base64
import sys


def main():
    page_path, js_path, wasm_path, atlas_path, out_path = sys.argv[1:6]
    page = open(page_path, encoding="utf-8").read()
    script = open(js_path, encoding="utf-8").read()
    wasm = base64.b64encode(open(wasm_path, "rb").read()).decode("ascii")
    atlas = open(atlas_path, "rb").read()
    if len(atlas) != 4096:
        sys.exit(f"make_player: {atlas_path}: an atlas has 4096 bytes, not {len(atlas)}")
    if "</script" in script.lower():
        sys.exit("make_player: the player's JavaScript holds a closing script tag")
    for token, value in (("__KORVEX_JS__", script), ("__KORVEX_WASM__", wasm),
                         ("__KORVEX_ATLAS__", base64.b64encode(atlas).decode("ascii"))):
        if page.count(token) != 1:
            sys.exit(f"make_player: {page_path} must hold {token} once")
        page = page.replace(token, value)
    with open(out_path, "w", encoding="utf-8") as out:
        out.write(page)


if __name__ == "__main__":
    main()
