#pragma once
// Hand-made A2ML and IF_DATA texts after the XCP, XCPplus and CCP descriptions.
#include <string>

namespace ifdata_fixtures
{

inline const std::string kProtocolA2ml = R"(/begin A2ML
  struct Protocol_Layer {
    uint;
    uint;
    uint;
    uchar;
    enum { "BYTE_ORDER_MSB_LAST" = 0, "BYTE_ORDER_MSB_FIRST" = 1 };
  };
  struct CAN_Parameters {
    uint;
    taggedstruct {
      "CAN_ID_MASTER" ulong;
      "CAN_ID_SLAVE" ulong;
      ("BAUDRATE" ulong)*;
    };
  };
  block "IF_DATA" taggedunion if_data {
    "ASAP1B_CCP" taggedstruct {
      (block "SOURCE" struct {
        struct { char[101]; int; long; };
        taggedstruct { block "QP_BLOB" struct { uint; }; };
      })*;
      block "TP_BLOB" struct {
        uint; uint; ulong; ulong; uchar;
        taggedstruct { "BAUDRATE" ulong; };
      };
      (block "KP_BLOB" struct { uint; ulong; ulong; })*;
    };
    "XCP" taggedstruct {
      block "PROTOCOL_LAYER" struct Protocol_Layer;
      block "XCP_ON_CAN" struct CAN_Parameters;
    };
    "XCPplus" struct {
      uint;
      taggedstruct {
        block "PROTOCOL_LAYER" struct Protocol_Layer;
        (block "XCP_ON_CAN" struct CAN_Parameters)*;
      };
    };
  };
/end A2ML)";

inline const std::string kCcpIfData = R"(/begin IF_DATA ASAP1B_CCP
  /begin SOURCE "10ms" 4 1 /begin QP_BLOB 1 /end QP_BLOB /end SOURCE
  /begin TP_BLOB 0x0201 0x0100 0x7E0 0x7E8 0 BAUDRATE 500000 /end TP_BLOB
  /begin KP_BLOB 0x0 0x1000 4 /end KP_BLOB
  /begin KP_BLOB 0x0 0x2000 2 /end KP_BLOB
/end IF_DATA)";

inline const std::string kXcpIfData = R"(/begin IF_DATA XCP
  /begin PROTOCOL_LAYER 0x0100 1000 2000 0x08 BYTE_ORDER_MSB_LAST /end PROTOCOL_LAYER
  /begin XCP_ON_CAN 0x0100 CAN_ID_MASTER 0x7E0 CAN_ID_SLAVE 0x7E8 BAUDRATE 500000 /end XCP_ON_CAN
/end IF_DATA)";

inline const std::string kXcpPlusIfData = R"(/begin IF_DATA XCPplus 0x0103
  /begin PROTOCOL_LAYER 0x0100 1000 2000 0x08 BYTE_ORDER_MSB_FIRST /end PROTOCOL_LAYER
  /begin XCP_ON_CAN 0x0100 CAN_ID_MASTER 0x7E0 BAUDRATE 500000 BAUDRATE 250000 /end XCP_ON_CAN
  /begin XCP_ON_CAN 0x0100 CAN_ID_MASTER 0x7E1 /end XCP_ON_CAN
/end IF_DATA)";

inline std::string allIfData()
{
    return kProtocolA2ml + "\n" + kCcpIfData + "\n" + kXcpIfData + "\n" + kXcpPlusIfData;
}

} // namespace ifdata_fixtures
