# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE). Every step of
# packing sees the build's source date as SOURCE_DATE_EPOCH, also where
# nobody set it by hand: among them the strip of the Windows program, which
# otherwise writes the time of packing into its header.

set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LINEARSEARCH_SOURCE_DATE_EPOCH}")
