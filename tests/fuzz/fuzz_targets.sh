# Sourced by the fuzz scripts: the fuzz targets (link extraction, link rules, hive reader,
# language-file reader, answer headers, songs' tags, found files' first bytes), each built with
# clang straight from the sources it tests under libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer.
# Needs `root` (the source tree) set; defines `fuzz_targets` and `build_fuzz_target TARGET OUT`.

search=$root/src/core/search
settings=$root/src/core/settings
fuzz_flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all
            -I "$root/src")
fuzz_targets=(link_extractor url reg_file ini_file response_head)
declare -A fuzz_sources=(
    [link_extractor]="$search/link_extractor.cpp $search/bounded_parse.cpp $search/page_encoding.cpp
                      $search/meta_charset_prescan.cpp $search/utf8_page_text.cpp
                      $search/url_resolver.cpp $search/uri_reference.cpp $search/link_rules.cpp
                      $root/src/core/text/ascii_text.cpp $root/src/core/text/file_name_escapes.cpp
                      $root/src/core/text/utf8_sequence.cpp"
    [url]="$search/url_resolver.cpp $search/uri_reference.cpp $search/link_rules.cpp
           $search/found_file.cpp $root/src/core/text/ascii_text.cpp
           $root/src/core/text/file_name_escapes.cpp $root/src/core/text/utf8_sequence.cpp
           $root/src/core/text/safe_mp3_file_name.cpp"
    [reg_file]="$settings/reg_file.cpp $settings/registry_hive.cpp"
    [ini_file]="$root/src/core/language/ini_file.cpp $settings/registry_hive.cpp
                $root/src/core/text/text_file.cpp $root/src/core/text/folder_sync.cpp"
    [response_head]="$root/src/core/transfer/response_head.cpp $root/src/core/text/ascii_text.cpp"
)
# The libraries a target links besides its sources.
declare -A fuzz_libs=(
    [link_extractor]="$(pkg-config --libs gumbo)"
)
# The Internet Archive's JSON answers.
fuzz_targets+=(archive_answers)
fuzz_sources[archive_answers]="$search/archive_answers.cpp $search/archive_query.cpp
                               $search/archive_copies.cpp $search/licence_name.cpp
                               $search/query_url.cpp
                               $root/src/core/text/ascii_text.cpp $root/src/core/text/file_name_escapes.cpp
                               $root/src/core/text/utf8_sequence.cpp"

# The open music libraries' JSON answers.
fuzz_targets+=(music_library_answers)
fuzz_sources[music_library_answers]="$search/openverse_library.cpp $search/jamendo_library.cpp
                                     $search/ccmixter_library.cpp $search/library_service.cpp
                                     $search/json_fields.cpp $search/json_leading_zeros.cpp
                                     $search/licence_name.cpp $search/link_rules.cpp
                                     $search/query_url.cpp $search/uri_reference.cpp
                                     $root/src/core/text/ascii_text.cpp $root/src/core/text/file_name_escapes.cpp
                                     $root/src/core/text/utf8_sequence.cpp"

# A music folder's files as the play list reads them, through Debian's TagLib.
fuzz_targets+=(song_tags)
fuzz_sources[song_tags]="$root/src/core/playlist/song_tags.cpp $root/src/core/playlist/song_tag_cache.cpp
                         $root/src/core/text/text_file.cpp $root/src/core/text/folder_sync.cpp"
fuzz_libs[song_tags]="$(pkg-config --libs taglib)"

# A found file's first bytes as its probe reads them, through Debian's TagLib and libmpg123.
fuzz_targets+=(song_head)
fuzz_sources[song_head]="$root/src/core/transfer/song_head.cpp"
fuzz_libs[song_head]="$(pkg-config --cflags --libs taglib libmpg123)"

# Builds TARGET into OUT/TARGET_fuzz.
build_fuzz_target() {
    # shellcheck disable=SC2086
    "${CLANGXX:-clang++}" "${fuzz_flags[@]}" "$root/tests/fuzz/$1_fuzz.cpp" ${fuzz_sources[$1]} \
        ${fuzz_libs[$1]:-} -o "$2/$1_fuzz"
}
