#pragma once
// The file-system helpers of ulvo::fs in one include.
#include "ulvo_fs_file.h"
#include "ulvo_fs_folders.h"
#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_fs_scan.h"
#include "ulvo_fs_shell.h"
