#pragma once
// The storage library: sessions of typed item trees kept in the "BRINDLE v1.00 file" image.
// Every function takes handles that may be stale: a handle of a deleted item, of another session
// or of a released session answers null, 0 or an error code and never touches freed memory; for
// a deleted item, its session's last error says so.
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

    typedef struct BL5_SessionRec* BL5_Session;
    typedef struct BL5_ItemRec* BL5_Item;
    typedef struct BL5_GroupRec* BL5_Group;
    typedef struct BL5_ValueRec* BL5_Value;
    typedef struct BL5_StreamRec* BL5_Stream;

    enum BL5_Error
    {
        BL5_OK = 0,
        BL5_ERR_FAILED = 1,
        BL5_ERR_BAD_MAGIC = 2,
        BL5_ERR_TRUNCATED = 3,
        BL5_ERR_SIZE_PAST_END = 4,
        BL5_ERR_INVALID_HANDLE = 5,
        BL5_ERR_UNKNOWN_VID = 6,
        BL5_ERR_GROUP_COUNT = 7,
        BL5_ERR_DATA_LENGTH = 8,
        BL5_ERR_TEXT_PAST_RECORD = 9,
        BL5_ERR_BAD_TRAILER = 10,
        BL5_ERR_TOO_DEEP = 11,
        BL5_ERR_IO = 12,
        BL5_ERR_TOO_LARGE = 13,
        BL5_ERR_WRONG_KEY = 14,
        BL5_ERR_BUFFER_TOO_SMALL = 15,
        BL5_ERR_VALUE_TOO_WIDE = 16,
        BL5_ERR_NO_MEMORY = 17,
        BL5_ERR_DETACHED = 18,
        BL5_ERR_OTHER_SESSION = 19,
        BL5_ERR_INVALID_ARGUMENT = 20,
        BL5_ERR_NOT_FOUND = 21,
        BL5_ERR_CORRUPT = 22,
        BL5_ERR_WRONG_TYPE = 23
    };

    // Location kinds.
    enum
    {
        BL5_LOCATION_SAVE_PATH = 2,   // save to (or open, or insert data from) a UTF-16 path
        BL5_LOCATION_MEMORY = 8,      // a memory block of `size` bytes at `data`
        BL5_LOCATION_OPEN_PATH = 34,  // open a UTF-16 path
        BL5_LOCATION_OPEN_HANDLE = 36 // open an already open descriptor, passed in `data`
    };

    enum
    {
        BL5_FILE_TYPE_NONE = 0,
        BL5_FILE_TYPE_PLAIN = 1,
        BL5_FILE_TYPE_PROTECTED = 21
    };

    // Options: kind 2, a protection block of kind 3 (write the protected form when saving) and a key
    // entry of kind 2 (the document key: stored as a salted hash on save, checked on open).
    typedef struct BL5_ProtectionBlock
    {
        int32_t kind;
        int32_t protectedForm;
        int32_t reserved;
        int32_t padding;
    } BL5_ProtectionBlock;

    typedef struct BL5_KeyEntry
    {
        int32_t kind;
        uint32_t length;
        const char* text;
    } BL5_KeyEntry;

    typedef struct BL5_Options
    {
        int32_t kind;
        int32_t reserved;
        BL5_ProtectionBlock protection;
        BL5_KeyEntry key;
    } BL5_Options;

    // The 40-byte location record.
    typedef struct BL5_Location
    {
        int32_t kind;
        int32_t reserved0;
        uint64_t size;
        void* data; // memory, const char16_t* path, or (intptr_t) descriptor
        uint64_t reserved1;
        const BL5_Options* options;
    } BL5_Location;

    // The hook receives the 22 mutating calls while undo is on; it performs each itself (with undo
    // switched off) and returns the call's result. Entry 0 is unused.
    typedef struct BL5_UndoHook
    {
        void* context;
        int (*none)(void* context);
        int (*setValue)(void* context, BL5_Item item, uint16_t vid, const void* data, uint32_t size);
        int (*setUtf8)(void* context, BL5_Item item, uint16_t vid, const char* text);
        int (*setUtf16)(void* context, BL5_Item item, uint16_t vid, const char16_t* text);
        int (*allocData)(void* context, BL5_Item item, uint64_t size);
        int (*insertData)(void* context, BL5_Item item, const BL5_Location* location, int flags);
        int (*deleteValue)(void* context, BL5_Item item, uint16_t vid);
        int (*deleteItem)(void* context, BL5_Item item);
        int (*deleteItems)(void* context, BL5_Item parent, uint16_t tid);
        int (*moveItem)(void* context, BL5_Item item, int index);
        int (*appendItems)(void* context, BL5_Item parent, uint16_t tid, int count);
        BL5_Item (*copyItem)(void* context, BL5_Item item, BL5_Item newParent);
        int (*copyContents)(void* context, BL5_Item source, BL5_Item destination);
        int (*copyValues)(void* context, BL5_Item source, BL5_Item destination);
        int (*copyValue)(void* context, uint16_t vid, BL5_Item source, BL5_Item destination);
        int (*changeTid)(void* context, BL5_Item item, uint16_t tid);
        BL5_Item (*createReference)(void* context, BL5_Item item, uint16_t slot, uint16_t keyVid,
                                    BL5_Item target);
        int (*removeReference)(void* context, BL5_Item item, uint16_t slot);
        int (*writeValue)(void* context, BL5_Session session, BL5_Value value, uint64_t offset,
                          const void* data, size_t size);
        int (*detachItem)(void* context, BL5_Item item);
        int (*restoreItem)(void* context, BL5_Item item);
        int (*moveGroupIndex)(void* context, BL5_Group group, int place);
    } BL5_UndoHook;

    const char* BL5_version(void);

    // Sessions. A new session has a reference count of 0; it is freed when the count drops to 0.
    BL5_Session BL5_newSession(void);
    int BL5_addRefCount(BL5_Session session);
    int BL5_remRefCount(BL5_Session session);
    int BL5_open(BL5_Session session, const BL5_Location* location);
    int BL5_save(BL5_Session session, const BL5_Location* location);
    // Bytes a memory save with the location's options writes; 0 on failure.
    uint64_t BL5_saveSize(BL5_Session session, const BL5_Location* location);
    BL5_Item BL5_getRoot(BL5_Session session);
    BL5_Session BL5_getItemSession(BL5_Item item);
    uint16_t BL5_fileType(BL5_Session session);
    int BL5_lastError(BL5_Session session);
    // The first failure of any call on the session since the last take, then cleared: checks a run
    // of calls made by code that does not look at each answer.
    int BL5_takeFirstError(BL5_Session session);
    // Plain ASCII; a constant text that stays valid.
    const char* BL5_lastErrorString(BL5_Session session);
    int BL5_setClientPtr(BL5_Item item, void* pointer);
    void* BL5_getClientPtr(BL5_Item item);
    int BL5_setGlobalTempDir(const char16_t* folder);
    // The folder in UTF-16 units with its terminator, as BL5_getUtf16 answers texts.
    int BL5_getGlobalTempDir(char16_t* buffer, int capacity);
    int BL5_isStreamed(BL5_Session session);
    int BL5_moveToRam(BL5_Session session);
    // Before adding thousands of items: room for about `itemCount` of them, each with a few values,
    // is faulted in meanwhile on a thread of its own. Changes nothing in the document.
    int BL5_readyRoom(BL5_Session session, int itemCount);
    BL5_Stream BL5_createStream(BL5_Session session, const void* options);
    int BL5_readStream(BL5_Stream stream, BL5_Value value, uint64_t offset, void* buffer, size_t size);
    int BL5_destroyStream(BL5_Stream stream);

    // Tree. Index 0xFFFF (or -1) names the last child of a type.
    int BL5_getItemCount(BL5_Item parent, uint16_t tid);
    BL5_Item BL5_getItem(BL5_Item parent, uint16_t tid, int index);
    // Every child in order (child types in their place order, each type's items in theirs): the
    // count, with up to `capacity` of them written to `buffer`.
    int BL5_getChildList(BL5_Item parent, BL5_Item* buffer, int capacity);
    // The children of one type in order: the count, with up to `capacity` of them written to
    // `buffer`.
    int BL5_getItems(BL5_Item parent, uint16_t tid, BL5_Item* buffer, int capacity);
    BL5_Item BL5_getParent(BL5_Item item);
    // The type id (0 for the root or an invalid item) and, in `index`, the position among siblings.
    uint16_t BL5_getTid(BL5_Item item, int32_t* index);
    int BL5_appendItems(BL5_Item parent, uint16_t tid, int count);
    int BL5_deleteItem(BL5_Item item);
    int BL5_deleteItems(BL5_Item parent, uint16_t tid);
    BL5_Item BL5_copyItem(BL5_Item item, BL5_Item newParent);
    int BL5_copyContents(BL5_Item source, BL5_Item destination);
    int BL5_moveItem(BL5_Item item, int index);
    int BL5_changeTid(BL5_Item item, uint16_t tid);
    int BL5_detachItem(BL5_Item item);
    int BL5_restoreItem(BL5_Item item);
    int BL5_isItemDetached(BL5_Item item);
    BL5_Item BL5_findShallow(BL5_Item parent, uint16_t tid, uint16_t vid, const void* value);
    BL5_Item BL5_findShallowUtf8(BL5_Item parent, uint16_t tid, uint16_t vid, const char* text);
    BL5_Item BL5_findShallowUtf16(BL5_Item parent, uint16_t tid, uint16_t vid, const char16_t* text);
    // Every item under `scope` (the scope too, reference items left out) holding `vid` with 1 to
    // `maxSize` bytes, handed to `visit` with a copy of the value, in one walk of the tree rather
    // than a call per item. Answers how many were visited.
    typedef void (*BL5_ValueVisitor)(void* context, BL5_Item item, const void* value, uint32_t size);
    int BL5_visitValues(BL5_Item scope, uint16_t vid, uint32_t maxSize, BL5_ValueVisitor visit,
                        void* context);
    // The same for several values in the one walk: each item's values in the order of `vids`.
    typedef void (*BL5_VidValueVisitor)(void* context, BL5_Item item, uint16_t vid, const void* value,
                                        uint32_t size);
    int BL5_visitValuesOf(BL5_Item scope, const uint16_t* vids, int vidCount, uint32_t maxSize,
                          BL5_VidValueVisitor visit, void* context);
    // The same over every attached item of the session, in no given order: faster than a walk from
    // its root when the order does not matter.
    int BL5_visitSessionValuesOf(BL5_Session session, const uint16_t* vids, int vidCount, uint32_t maxSize,
                                 BL5_VidValueVisitor visit, void* context);
    // Every item below an attached `scope` (reference items too, the scope left out) in document
    // order, each before its children, in one walk rather than calls per item. `visit` may change
    // values but must not add, remove or move items. Answers how many were visited.
    typedef void (*BL5_ItemVisitor)(void* context, BL5_Item item, uint16_t tid);
    int BL5_visitItems(BL5_Item scope, BL5_ItemVisitor visit, void* context);
    // The same walk handing out only the items that hold one of `vids` or are of one of `tids`:
    // the others cost no handle. `visit` answers nonzero to leave out what lies below its item. It
    // may add and delete items, as a walk that lists each item's children as it reaches it sees
    // them: those added below an item already reached are left out, and so are those deleted.
    typedef int (*BL5_FoundItemVisitor)(void* context, BL5_Item item, uint16_t tid);
    int BL5_visitItemsWith(BL5_Item scope, const uint16_t* vids, int vidCount, const uint16_t* tids,
                           int tidCount, BL5_FoundItemVisitor visit, void* context);

    // Several values of many items in one call rather than one each, their memory fetched ahead:
    // for each item in turn, a read of each of `vids` in `reads`, given whether the item holds it
    // and, for a value of at most 8 bytes, its bytes and their count (0 for a wider value). A
    // detached item holds none. Answers how many values the items hold.
    typedef struct BL5_ValueRead
    {
        uint16_t vid;
        uint8_t held;
        uint8_t size;
        unsigned char bytes[8];
    } BL5_ValueRead;
    int BL5_readItemValues(const BL5_Item* items, int itemCount, const uint16_t* vids, int vidCount,
                           BL5_ValueRead* reads);
    // For a caller that works through many items in turn, each with calls of its own: starts
    // fetching the memory of those a few places after `at`, as the bulk reads do. Changes nothing.
    void BL5_prefetchAhead(const BL5_Item* items, int itemCount, int at);
    // The same for a caller that may add a value to each item: the room the value would take is
    // fetched too, for writing.
    void BL5_prefetchAheadForAdding(const BL5_Item* items, int itemCount, int at);
    // A subtree as its caller expects it, in document order, each item before its children: the
    // item's type, how many values it holds (the next ones of the value list, `held` unused) and
    // how many children (the items that follow it, each with those below it).
    typedef struct BL5_ItemImage
    {
        uint16_t tid;
        uint16_t valueCount;
        uint32_t childCount;
    } BL5_ItemImage;
    // 1 when the item and everything below it are the image, the item first: the same types, the
    // same values in the same order and no others, the same children in the same order; compared
    // in one walk rather than calls per item.
    int BL5_holdsImage(BL5_Item item, const BL5_ItemImage* items, int itemCount, const BL5_ValueRead* values,
                       int valueCount);
    // 1 when the item alone is the image's one item: its type, its values and how many children it
    // has, as BL5_holdsImage compares the first; nothing below it is compared, so that its
    // children's subtrees can be compared apart.
    int BL5_holdsItemImage(BL5_Item item, const BL5_ItemImage* image, const BL5_ValueRead* values);

    // Groups: the children of one type under one parent.
    BL5_Group BL5_getGroup(BL5_Item parent, uint16_t tid);
    int BL5_groupItemCount(BL5_Group group);
    BL5_Item BL5_groupItem(BL5_Group group, int index);
    uint16_t BL5_groupTid(BL5_Group group);
    BL5_Item BL5_groupParentItem(BL5_Group group);
    int BL5_groupIndex(BL5_Group group);
    int BL5_moveGroupIndex(BL5_Group group, int place);
    BL5_Group BL5_itemParentGroup(BL5_Item item);

    // Lists, in stored order: called with a null buffer they answer the count. Values keep the
    // order they were read or first set in; one deleted and set again goes back to its place.
    int BL5_getTypeList(BL5_Item item, uint16_t* buffer, int capacity);
    int BL5_getValueList(BL5_Item item, uint16_t* buffer, int capacity);
    uint16_t BL5_getTypeListItem(BL5_Item item, int index);
    uint16_t BL5_getValueListItem(BL5_Item item, int index);

    // Values. getValue answers the bytes copied; a buffer shorter than the value copies nothing and
    // answers 0. setValue with size 0 takes the value id's own width.
    int BL5_getValue(BL5_Item item, uint16_t vid, void* buffer, uint32_t size);
    int BL5_setValue(BL5_Item item, uint16_t vid, const void* data, uint32_t size);
    // Texts answer the units the text needs with its terminator (0: absent); the buffer is filled
    // when it is large enough.
    int BL5_getUtf8(BL5_Item item, uint16_t vid, char* buffer, int capacity);
    int BL5_getUtf16(BL5_Item item, uint16_t vid, char16_t* buffer, int capacity);
    int BL5_setUtf8(BL5_Item item, uint16_t vid, const char* text);
    int BL5_setUtf16(BL5_Item item, uint16_t vid, const char16_t* text);
    int BL5_deleteValue(BL5_Item item, uint16_t vid);
    BL5_Value BL5_valueHandle(BL5_Item item, uint16_t vid);
    uint32_t BL5_getValueSize(BL5_Item item, uint16_t vid);
    // Null for data kept on disk; valid until the value changes.
    const void* BL5_getValuePtr(BL5_Item item, uint16_t vid);
    int BL5_copyValue(uint16_t vid, BL5_Item source, BL5_Item destination);
    int BL5_copyValues(BL5_Item source, BL5_Item destination);
    int BL5_isValueEqual(uint16_t vid, BL5_Item a, BL5_Item b);
    int BL5_areValuesEqual(BL5_Item a, BL5_Item b);
    int BL5_isVariableSize(uint16_t vid);
    int BL5_isLongVariableSize(uint16_t vid);
    int BL5_containsUtf8ForVid(BL5_Session session, uint16_t vid, const char* text);

    // Data values: VID 1063, their length in VID 1066. Data of a saved file is checked against
    // the file's trailer on its first read; damaged bytes answer BL5_ERR_BAD_TRAILER, as a damaged
    // file does on open.
    int BL5_allocData(BL5_Item item, uint64_t size);
    int BL5_insertData(BL5_Item item, const BL5_Location* location, int flags);
    int BL5_writeValue(BL5_Session session, BL5_Value value, uint64_t offset, const void* data, size_t size);
    int BL5_readValue(BL5_Session session, BL5_Value value, uint64_t offset, void* buffer, size_t size);
    // Data kept on disk: the file holding it (open while the value stays on disk; callers dup or
    // map it), the data's offset there, and whether the data has a check of its own bytes, for
    // readers that map the bytes themselves. The check is not run: a BL5_readValue of no bytes
    // runs it. BL5_ERR_INVALID_ARGUMENT for data in memory.
    int BL5_getValueFile(BL5_Session session, BL5_Value value, int* descriptor, uint64_t* offset,
                         int* ownCheck);
    // For such a reader that hashed the data's bytes (XXH64, seed 0): decides its own check as a
    // read would, BL5_ERR_BAD_TRAILER when they differ from the saved ones.
    int BL5_settleValueCheck(BL5_Session session, BL5_Value value, uint64_t hash);
    // The hash such a check compares with, as the file saved it; BL5_ERR_INVALID_ARGUMENT as for
    // BL5_settleValueCheck.
    int BL5_getValueCheckHash(BL5_Session session, BL5_Value value, uint64_t* hash);

    // Bookmarks live while the session is open.
    int32_t BL5_createBookmark(BL5_Item item);
    BL5_Item BL5_getBookmark(BL5_Session session, int32_t bookmark);
    int BL5_removeBookmark(BL5_Session session, int32_t bookmark);

    // References: children of type 112 whose VID 1052 holds the slot and that carry the target's key.
    BL5_Item BL5_createReference(BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target);
    // As BL5_createReference, without a handle for the new record: BL5_OK or the error.
    int BL5_addReference(BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target);
    // Appends one child of `tid` referring to `target` from `slot`, as BL5_appendItems and then
    // BL5_createReference on the new child would, without a handle for either new item.
    int BL5_appendReferringItem(BL5_Item parent, uint16_t tid, uint16_t slot, uint16_t keyVid,
                                BL5_Item target);
    BL5_Item BL5_getReference(BL5_Item item, uint16_t slot);
    uint16_t BL5_getReferenceVid(BL5_Item item, uint16_t slot);
    int BL5_removeReference(BL5_Item item, uint16_t slot);
    // The reference items under `scope` (the whole document when null) that lead to `target`; the
    // list belongs to the session and lasts until its next call.
    int BL5_findAllReferences(BL5_Item target, BL5_Item** list, int* count, BL5_Item scope);
    // The reference item of a slot.
    BL5_Item BL5_getReferenceSubtree(BL5_Item item, uint16_t slot);
    // The keys of many attached items' references of one slot in one call, their memory fetched
    // ahead: for each item, the key value its reference item of the slot carries, with its id and
    // bytes as BL5_readItemValues gives them; not held when the item is not attached or has no
    // such reference or key. Answers how many keys are held.
    int BL5_readReferenceKeys(const BL5_Item* items, int itemCount, uint16_t slot, BL5_ValueRead* keys);

    int BL5_enableUndo(BL5_Session session, int on);
    int BL5_isUndoEnabled(BL5_Session session);
    // The hook stays the caller's; null removes it.
    int BL5_setUndoHook(BL5_Session session, const BL5_UndoHook* hook);

#ifdef __cplusplus
}
#endif
